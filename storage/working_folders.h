#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace lumivex {

class Project;

struct InstanceFolders {
    QString instanceFolder; // drive + "/mp_picN/"
    QString dataRoot;       // instance folder + "mp_pic/"
    bool hasDataFolder = false;
    int number = 0; // N
};

// Probes drive/mp_pic<first>, mp_pic<first + 1>, ...: stops at the first N whose folder is
// missing or holds mp_pic/vardex. `beforeProbe` runs before every probe (event processing).
InstanceFolders FindInstance(const QString& drive, const std::function<void()>& beforeProbe = {},
                             int first = 1);

// Deletes a folder with everything in it. True when it is gone afterwards.
bool DeleteFolderTree(const QString& path);

// Start-up cleaning of the working folders, in order. Returns an error text when the
// template folder cannot be created again, else an empty optional.
std::optional<QString> CleanWorkingFolders(const QString& dataRoot);

// Start-up steps: instance search, data root lock, data root into Edit3, globals, cleaning.
// An instance whose data root another run holds is passed over for the next installed one;
// the project keeps the lock (dataRootLock). Returns an error text when no free data
// folder is installed (Edit3 stays empty) or the cleaning fails.
std::optional<QString> RunStartup(Project& project, const QString& drive,
                                  const std::function<void()>& beforeProbe = {});

} // namespace lumivex

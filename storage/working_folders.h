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
};

// Probes drive/mp_pic1, mp_pic2, ...: stops at the first N whose folder is missing
// or holds mp_pic/vardex. `beforeProbe` runs before every probe (event processing).
InstanceFolders FindInstance(const QString& drive, const std::function<void()>& beforeProbe = {});

// Deletes a folder with everything in it. True when it is gone afterwards.
bool DeleteFolderTree(const QString& path);

// Start-up cleaning of the working folders, in order. Returns an error text when the
// template folder cannot be created again, else an empty optional.
std::optional<QString> CleanWorkingFolders(const QString& dataRoot);

// Start-up steps: instance search, data root into Edit3, globals, cleaning.
// Returns an error text when the data folder is missing or the cleaning fails.
std::optional<QString> RunStartup(Project& project, const QString& drive,
                                  const std::function<void()>& beforeProbe = {});

} // namespace lumivex

#pragma once

#include "model/error.h"

#include <QString>
#include <functional>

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

// Start-up cleaning of the working folders, in order. A Write error when the template folder
// cannot be created again.
Result<void> CleanWorkingFolders(const QString& dataRoot);

// Start-up steps: instance search, data root lock, data root into Edit3, globals, cleaning.
// An instance whose data root another run holds is passed over for the next installed one;
// the project keeps the lock (dataRootLock). A Read error when no data folder is installed,
// a Write error when every installed one is held by another run (Edit3 stays empty in both)
// or when the cleaning fails (Edit3 is set).
Result<void> RunStartup(Project& project, const QString& drive,
                        const std::function<void()>& beforeProbe = {});

} // namespace lumivex

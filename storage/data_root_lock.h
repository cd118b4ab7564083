#pragma once

#include "model/error.h"

#include <QString>
#include <memory>

namespace lumivex {

class Project;

// One run per data tree: two runs sharing the working folders and the frame file would
// overwrite each other's files. The lock is an advisory lock on a file in the data root,
// held while this object lives and released by the system when the process ends, so a
// killed run leaves no stale lock behind.
class DataRootLock {
  public:
    ~DataRootLock();
    DataRootLock(const DataRootLock&) = delete;
    DataRootLock& operator=(const DataRootLock&) = delete;

    QString dataRoot() const { return dataRoot_; }

  private:
    friend Result<std::shared_ptr<DataRootLock>> TryLockDataRoot(const QString&);
    DataRootLock(int fd, const QString& dataRoot) : fd_(fd), dataRoot_(dataRoot) {}
    int fd_;
    QString dataRoot_;
};

// Locks `dataRoot` (a folder ending in '/'). A Write error when another run holds it or the
// lock file cannot be made; its detail says which (and which process holds it).
Result<std::shared_ptr<DataRootLock>> TryLockDataRoot(const QString& dataRoot);

// The lock of the project's data root (Edit3) for a run that writes into it: the one the
// start-up took when the project holds it, else a new one (or the error of TryLockDataRoot).
Result<std::shared_ptr<DataRootLock>> HoldDataRoot(const Project& project);

} // namespace lumivex

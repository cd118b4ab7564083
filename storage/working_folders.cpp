#include "storage/working_folders.h"

#include "model/project.h"
#include "storage/data_root_lock.h"
#include "storage/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace lumivex {

namespace {

void deleteFilesIn(const QString& folder) {
    QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files)
        QFile::remove(dir.filePath(name)); // a file that cannot go is skipped silently
}

} // namespace

InstanceFolders FindInstance(const QString& drive, const std::function<void()>& beforeProbe, int first) {
    for (int n = std::max(first, 1);; ++n) {
        if (beforeProbe)
            beforeProbe();
        const QString folder = drive + QStringLiteral("/mp_pic") + QString::number(n);
        InstanceFolders result{folder + QLatin1Char('/'), folder + QStringLiteral("/mp_pic/"), false, n};
        if (!QFileInfo(folder).isDir())
            return result;
        if (QFileInfo(folder + QStringLiteral("/mp_pic/vardex")).isDir()) {
            result.hasDataFolder = true;
            return result;
        }
    }
}

bool DeleteFolderTree(const QString& path) {
    QDir dir(path);
    if (!dir.exists())
        return false;
    dir.removeRecursively();
    // The delete is synchronous, but a file held open elsewhere can linger; wait
    // until the folder is gone, at most 3000 ms.
    QElapsedTimer timer;
    timer.start();
    while (QFileInfo::exists(path) && timer.elapsed() < 3000) {
        QThread::msleep(20);
        QDir(path).removeRecursively();
    }
    return !QFileInfo::exists(path);
}

Result<void> CleanWorkingFolders(const QString& dataRoot) {
    deleteFilesIn(dataRoot + QString::fromLatin1(rel::kFrameFolder));
    const QString thumbs = dataRoot + QString::fromLatin1(rel::kThumbFolder);
    // Twice on purpose: the second pass retries what the first could not remove, and costs one
    // folder listing when the first emptied it.
    deleteFilesIn(thumbs);
    deleteFilesIn(thumbs);
    const QString templates = dataRoot + QString::fromLatin1(rel::kTemplateRoot);
    DeleteFolderTree(templates);
    if (!QDir().mkpath(templates))
        return Error{Error::Kind::Write, templates, QStringLiteral("无法建立文件夹“%1”").arg(templates)};
    return {};
}

Result<void> RunStartup(Project& project, const QString& drive, const std::function<void()>& beforeProbe) {
    std::optional<Error> busy; // why the first installed instance could not be used
    for (int first = 1;;) {
        const InstanceFolders found = FindInstance(drive, beforeProbe, first);
        if (!found.hasDataFolder) {
            if (busy)
                return *busy;
            const QString data = found.dataRoot + QString::fromLatin1(rel::kDataFolder);
            return Error{Error::Kind::Read, data,
                         QStringLiteral("缺少数据文件夹“%1”。请先安装数据(lumivex-install-data %2)。")
                             .arg(data, drive)};
        }
        // Locked before anything is cleaned: the cleaning would wipe another run's files.
        Result<std::shared_ptr<DataRootLock>> lock = TryLockDataRoot(found.dataRoot);
        if (!lock) {
            if (!busy)
                busy = lock.error();
            first = found.number + 1;
            continue;
        }
        project.dataRootLock = std::move(*lock);
        project.form1.Edit3 = found.dataRoot;
        project.initGlobals();
        return CleanWorkingFolders(found.dataRoot);
    }
}

} // namespace lumivex

#include "storage/data_root_lock.h"

#include "model/project.h"
#include "platform/system_error_text.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lumivex {

namespace {
constexpr const char* kLockFile = "lumivex.lock";
}

DataRootLock::~DataRootLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing the descriptor releases the lock
}

Result<std::shared_ptr<DataRootLock>> TryLockDataRoot(const QString& dataRoot) {
    // The data root cannot be written by this run, whether the lock file cannot be made or
    // another run holds it.
    const auto fail = [&dataRoot](const QString& why) { return Error{Error::Kind::Write, dataRoot, why}; };
    const QString path = dataRoot + QString::fromLatin1(kLockFile);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(QStringLiteral("无法锁定数据文件夹“%1”：%2").arg(dataRoot, SystemErrorText(errno)));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        char pid[32] = {};
        const ssize_t got = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        if (code != EWOULDBLOCK)
            return fail(QStringLiteral("无法锁定数据文件夹“%1”：%2").arg(dataRoot, SystemErrorText(code)));
        const QString holder = got > 0 ? QString::fromLatin1(pid, int(got)).trimmed() : QString();
        return fail(
            QStringLiteral("数据文件夹“%1”正被另一个 Lumivex 使用%2,请等它结束后再试。")
                .arg(dataRoot, holder.isEmpty() ? QString() : QStringLiteral("(进程 %1)").arg(holder)));
    }
    // Who holds it, for the message of the next run that finds it taken.
    const QByteArray me = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, me.constData(), size_t(me.size()), 0) < 0) {
        // The lock holds without the note.
    }
    return std::shared_ptr<DataRootLock>(new DataRootLock(fd, dataRoot));
}

Result<std::shared_ptr<DataRootLock>> HoldDataRoot(const Project& project) {
    if (project.dataRootLock && project.dataRootLock->dataRoot() == project.form1.Edit3)
        return project.dataRootLock;
    return TryLockDataRoot(project.form1.Edit3);
}

} // namespace lumivex

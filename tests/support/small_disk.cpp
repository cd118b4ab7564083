/*
 * Mounts a tmpfs of the given size over a temporary folder for the object's lifetime; a refused
 * mount throws nothing and leaves its reason in why_.
 */
#include "support/small_disk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace lumivex::test {

SmallDisk::SmallDisk(qint64 bytes) {
    if (::geteuid() != 0) {
        why_ = QStringLiteral("mounting a small disk takes root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        why_ = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // Detaching here comes before dir_ is destroyed, and works even while files are open.
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

} // namespace lumivex::test

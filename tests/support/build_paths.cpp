/*
 * Finds the build folder from the running program's own path, and the source folder from a text
 * file inside that build folder, so the second depends on the first. Each path is worked out on
 * the first call and kept for the life of the process; a lookup that throws is tried again on the
 * next call.
 */
#include "support/build_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <stdexcept>
#include <unistd.h>

namespace lumivex::test {

QString BinaryDir() {
    static const QString dir = [] {
        char exe[PATH_MAX];
        // readlink adds no closing null, so the length n goes along with the buffer below.
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0)
            throw std::runtime_error("cannot find the running program");
        return QFileInfo(QString::fromLocal8Bit(exe, int(n))).dir().absoluteFilePath(QStringLiteral(".."));
    }();
    // Resolves the "..": /x/build/bin/.. becomes /x/build.
    return QDir::cleanPath(dir);
}

QString SourceDir() {
    static const QString dir = [] {
        QFile recorded(BinaryDir() + QStringLiteral("/lumivex-source-dir.txt"));
        if (!recorded.open(QIODevice::ReadOnly))
            throw std::runtime_error("no lumivex-source-dir.txt in the build folder: configure again");
        return QString::fromUtf8(recorded.readAll()).trimmed();
    }();
    return dir;
}

} // namespace lumivex::test

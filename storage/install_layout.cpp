/*
 * Finds the data and cache folders from the place of the running executable. A `root` folder in
 * the installed data folder decides between the two layouts, and it is looked up on disk at each
 * call.
 */
#include "storage/install_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lumivex {

namespace {
QString ExecutableFolder() {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}
QString InstalledDataFolder() {
    const QString bin = ExecutableFolder();
    // cleanPath folds the ".." as text, without resolving links: /usr/bin gives
    // /usr/share/lumivex.
    return bin.isEmpty() ? QString() : QDir::cleanPath(bin + QStringLiteral("/../share/lumivex"));
}
} // namespace

bool RunningInstalled() {
    const QString installed = InstalledDataFolder();
    return !installed.isEmpty() && QFileInfo(installed + QStringLiteral("/root")).isDir();
}

QString SuppliedDataFolder() {
    if (RunningInstalled())
        return InstalledDataFolder();
    const QString bin = ExecutableFolder();
    return bin.isEmpty() ? QString() : QDir::cleanPath(bin + QStringLiteral("/../data"));
}

QString ProgramFolder(const QString& drive) {
    if (RunningInstalled())
        return QDir::cleanPath(drive) + QStringLiteral("/program/");
    return ExecutableFolder() + QLatin1Char('/');
}

} // namespace lumivex

/*
 * Builds paths by joining text to the project's two root folders, and checks names and files
 * before others use them. Since nothing inserts a separator, both roots have to end in '/'.
 */
#include "storage/paths.h"

#include "model/project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

namespace lumivex {

QString DataPath(const Project& project, const QString& relative) {
    return project.form1.Edit3 + relative;
}

QString ProgramPath(const Project& project, const QString& relative) {
    return project.programFolder + relative;
}

QString TemplateFolder(const Project& project, int templateNumber) {
    return DataPath(project, QString::fromLatin1(rel::kTemplateRoot) + QStringLiteral("/xj_t") +
                                 QString::number(templateNumber));
}

QString TemplateMoviePath(const Project& project, int templateNumber) {
    // The 0 is a fixed part of the name and no padding: template 12 gives xj_t12/tp012.dll.
    return TemplateFolder(project, templateNumber) + QStringLiteral("/tp0") +
           QString::number(templateNumber) + QStringLiteral(".dll");
}

QString DefaultDrive() {
    const QString env = qEnvironmentVariable("LUMIVEX_DRIVE");
    // A variable that is set but empty counts as not set.
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share/lumivex");
}

bool IsSafeFileName(const QString& name) {
    // Any ".." is refused, even inside a name such as "a..b".
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

bool IsSpecialFile(const QString& path) {
    const QFileInfo info(path);
    // Both tests follow links, so a link is judged by its target and a dangling one gives false.
    return info.exists() && !info.isFile();
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    if (a.isEmpty() || b.isEmpty() || ::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    // Inode numbers are unique only within one device, so both values must match.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace lumivex

#include "storage/paths.h"

#include "model/project.h"

#include <QDir>
#include <QStandardPaths>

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
    return TemplateFolder(project, templateNumber) + QStringLiteral("/tp0") +
           QString::number(templateNumber) + QStringLiteral(".dll");
}

QString DefaultDrive() {
    const QString env = qEnvironmentVariable("LUMIVEX_DRIVE");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share/lumivex");
}

bool IsSafeFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

} // namespace lumivex

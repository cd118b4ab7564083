#pragma once

#include <QString>
#include <QStringList>

namespace lumivex {

// An open-dialog filter "description (*.jpg *.png)". The dialog shows the description alone and
// matches the extensions in any letter case (cameras write ".JPG"), see SkinnedDialogs.
inline QString FileFilter(const QString& description, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << QStringLiteral("*.") + ext;
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace lumivex

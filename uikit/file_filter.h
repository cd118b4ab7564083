#pragma once

#include <QString>
#include <QStringList>

namespace lumivex {

// An open-dialog filter "description (*.[jJ][pP][gG] …)" that matches each extension in any letter
// case: Linux file names are case-sensitive and cameras write ".JPG".
inline QString AnyCaseFilter(const QString& description, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& ext : extensions) {
        QString pattern = QStringLiteral("*.");
        for (QChar c : ext) {
            if (c.isLetter())
                pattern += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
            else
                pattern += c;
        }
        patterns << pattern;
    }
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace lumivex

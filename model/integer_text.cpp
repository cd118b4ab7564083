/*
 * Strips the sign, then the base prefix, and applies the sign to the converted number, so " -$1F "
 * gives -31.
 */
#include "model/integer_text.h"

namespace lumivex {

std::optional<qlonglong> ReadIntegerText(const QString& text) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        t.remove(0, 2);
        base = 16;
    } else if (t.startsWith(QLatin1Char('$'))) {
        t.remove(0, 1);
        base = 16;
    }
    // toLongLong would accept inner blanks or a second sign after the prefix: refuse them.
    if (t.isEmpty() || !(t.at(0).isDigit() || (base == 16 && t.at(0).isLetter())))
        return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // Negation cannot overflow, as v is never negative here; the price is that the lowest
    // qlonglong is refused, its digits alone being out of range.
    return negative ? -v : v;
}

} // namespace lumivex

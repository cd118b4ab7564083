#pragma once

// GBK (code page 936) text, as template package directories and legacy Chinese LRC files
// are written.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace lumivex {

// GBK bytes to text; a byte that starts no valid character becomes U+FFFD, one per byte, so
// no text after it is lost.
QString GbkToUnicode(QByteArrayView bytes);
// Text to GBK bytes; nullopt when a character has no GBK form.
std::optional<QByteArray> UnicodeToGbk(const QString& text);

} // namespace lumivex

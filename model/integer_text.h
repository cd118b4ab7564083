#pragma once

#include <QString>
#include <optional>

namespace lumivex {

// Reads an integer cell: decimal, or hexadecimal after "0x" or "$", with an optional
// sign; surrounding blanks allowed, nothing else. Empty optional when it is not a number.
std::optional<qlonglong> ReadIntegerText(const QString& text);

} // namespace lumivex

#pragma once

#include "platform/gbk.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumivex {

// The template package directory: its size, separator, signature text and code
// table, shared by the reader and the packer so both always agree.
namespace package_format {

// The directory is always the last this many bytes of a package.
inline constexpr qint64 kDirectorySize = 89269;

// Ends every field of the directory (GBK bytes B6 94).
inline constexpr QChar kFieldSeparator = QChar(0x7A0A);

// Field 0 of every package directory: 21 double-byte characters.
QString SignatureText();

// The mark in a package's first bytes that tells it from a plain MPEG video (file managers find it
// through the MIME type's magic, data/desktop/lumivex-template.xml): an MPEG padding packet, which
// players skip. It sits right after the leading clip's first pack header, else at the start.
QByteArray PackageMark();
// Where the mark goes in a leading clip that starts with `clipStart`.
qsizetype PackageMarkOffset(QByteArrayView clipStart);

// Plain characters the code table can carry: ten digits, '.', ',', ':' and fifteen capitals.
QString PlainAlphabet();

// Scrambled text to plain text; characters outside the table (line breaks among them) are dropped.
QString DecodeScrambledField(const QString& field);
// Plain text to scrambled text; nullopt when a character has no code (lower case is upper-cased first).
std::optional<QString> EncodeScrambledField(const QString& plain);

// A plain field as it stands, without field separators.
QString DecodePlainField(const QString& field);

// The directory's text coding.
using lumivex::GbkToUnicode;
using lumivex::UnicodeToGbk;

// The directory bytes as the reader sees them: read line by line (LF or CR LF ends a
// line) and every line, the last one included, followed by CR LF.
QString DirectoryText(QByteArrayView directoryBytes);

// The fields of a directory text: the text before each separator; what follows the
// last separator is filler and left out.
QStringList SplitFields(const QString& directoryText);

} // namespace package_format
} // namespace lumivex

#pragma once

#include "model/error.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumivex {

class Project;

// A lyric file is a few kilobytes; a larger file is refused rather than read.
inline constexpr qint64 kMaxLrcBytes = 8 * 1024 * 1024;

// Reads the LRC file of row `row` of the lyric selection list (form8.suiListView4)
// and rebuilds the parser's working lists and the timed-line table
// (form12.suiListView3): first the row ("00:00", empty), then one row per time
// tag (tag text, lyric text) and the header rows ("ti"/"ar"/"al"/"by", value).
// An Argument error when there is no such row; a Read error when the file cannot be opened
// or read, or is not a regular file; a Format error when it is larger than kMaxLrcBytes.
Result<void> ParseLrcFile(Project& project, int row);

// The same parse from the file's bytes (the working lists are cleared first).
void ParseLrcBytes(Project& project, const QByteArray& bytes);

// LRC text from its bytes: a UTF-8 or UTF-16 byte-order mark decides, else
// valid UTF-8, else GBK. Returns the lines: they end at LF or CR LF, a lone CR
// is dropped, and a final line break does not start another line.
QStringList DecodeLrcLines(const QByteArray& bytes);

// The lyric lookup: sub-item 0 of the first timed-line row whose caption
// begins with `key` ("MM:SS"), compared without regard to case; nothing when
// no row matches (the caller then leaves its line as it is).
std::optional<QString> LookupLyric(const Project& project, const QString& key);

} // namespace lumivex

#pragma once

#include "model/timed_lyrics.h"

#include <QStringList>
#include <optional>

namespace lumivex {

// One album frame: the album clock runs at 25 frames a second.
inline constexpr qint64 kAlbumFrameMs = 40;
// How long the last line of a song is swept over when the song's end is not known.
inline constexpr qint64 kLastLineSweepMs = 5000;

// A time tag's text, "mm:ss", "mm:ss.x", "mm:ss.xx" or "mm:ss.xxx" (also ':' before the
// fraction), in milliseconds; nothing for any other text.
std::optional<qint64> ReadLrcTime(QStringView tag);

// The timed lines of an LRC file's lines (as DecodeLrcLines gives them), as players read them:
// - a line starts with one or more time tags "[mm:ss.xx]"; each gives the line at its time, and
//   a tag later in the line starts another line at its own time;
// - a line holding only time tags gives an empty line, which ends the one before;
// - word tags "<mm:ss.xx>" inside the text time its words and are not part of the text; with
//   several line tags, the words keep their distance from the line's first tag;
// - "[offset:±N]" moves every line N ms earlier (a negative N later); times stop at 0;
// - the text is shown without blanks at either end; lines without a time tag give nothing.
TimedLyrics ReadTimedLyrics(const QStringList& lines);

// The first album frame whose time is at or after `ms`: where a line tagged `ms` first shows.
qint64 AlbumFrameAt(qint64 ms);
// The time of the album frame a playback position falls in: what the previews show lines for.
inline qint64 AlbumFrameTime(qint64 positionMs) {
    return positionMs <= 0 ? 0 : positionMs - positionMs % kAlbumFrameMs;
}

// The line current at song time `ms` (the last one starting at or before it); -1 before the first.
int CurrentLyricLine(const TimedLyrics& lyrics, qint64 ms);

// How much of line `index` is sung at song time `ms`, in characters of its text (with a
// fraction while a word is being sung): with word tags, each word from its tag to the next;
// without them, evenly over its units (one per CJK character, one per Latin word with its
// blanks) from the line's time to the next line's. The last line ends at `songEndMs`, or
// kLastLineSweepMs after it starts when that is not later.
double SungCharacters(const TimedLyrics& lyrics, int index, qint64 ms, qint64 songEndMs);

} // namespace lumivex

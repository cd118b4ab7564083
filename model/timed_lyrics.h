#pragma once

#include <QList>
#include <QString>

namespace lumivex {

// A lyric line at its exact time, as players read LRC files: what the render and the previews
// show. (The timed-line table keeps its "MM:SS.xx" keys beside it for what reads those.)
struct TimedLyricLine {
    qint64 ms = 0; // when the line starts, the file's offset applied; never negative
    QString text;  // as shown: word tags taken out
    // A word tag: the word starting at character `at` of the text is sung from `ms`. An `at` equal
    // to the text's length marks when the last word ends.
    struct Word {
        qint64 ms = 0;
        qsizetype at = 0;
        bool operator==(const Word&) const = default;
    };
    QList<Word> words; // in text order, times never decreasing
    bool operator==(const TimedLyricLine&) const = default;
};

struct TimedLyrics {
    qint64 offsetMs = 0;         // the file's [offset:] in ms; positive shows lines earlier
    QList<TimedLyricLine> lines; // in time order; lines of the same time keep their file order
};

} // namespace lumivex

#include "lyrics/lyric_timing.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace lumivex {

namespace {

// A tag's text is a few characters; anything longer between brackets is text.
constexpr qsizetype kLongestTag = 16;
// Offsets beyond a day are no offsets a song can have.
constexpr qint64 kLongestOffsetMs = 24LL * 3600 * 1000;

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Digits from `pos` on, at most `most`: their value and how many there were.
std::pair<qint64, qsizetype> Digits(QStringView s, qsizetype pos, qsizetype most) {
    qint64 value = 0;
    qsizetype n = 0;
    while (pos + n < s.size() && n < most && IsDigit(s[pos + n])) {
        value = value * 10 + (s[pos + n].unicode() - u'0');
        ++n;
    }
    return {value, n};
}

// A bracketed time ("[mm:ss.xx]" or "<mm:ss.xx>") at `pos`: its time and the position after it.
std::optional<std::pair<qint64, qsizetype>> TimeTagAt(const QString& s, qsizetype pos, QChar open,
                                                      QChar close) {
    if (pos >= s.size() || s[pos] != open)
        return std::nullopt;
    const qsizetype end = s.indexOf(close, pos + 1);
    if (end < 0 || end - pos - 1 > kLongestTag)
        return std::nullopt;
    const std::optional<qint64> ms = ReadLrcTime(QStringView(s).mid(pos + 1, end - pos - 1));
    if (!ms)
        return std::nullopt;
    return std::pair{*ms, end + 1};
}

// "[offset:±N]" (any letter case, blanks allowed around N): N.
std::optional<qint64> ReadOffset(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1String("[offset:"), Qt::CaseInsensitive) || !t.endsWith(u']'))
        return std::nullopt;
    const QString value = t.mid(8, t.size() - 9).trimmed();
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok || n > kLongestOffsetMs || n < -kLongestOffsetMs)
        return std::nullopt;
    return n;
}

bool IsCjk(QChar c) {
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        break;
    }
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF); // CJK and full-width marks
}

// Where the units of a text without word tags begin: every CJK character, every Latin word
// (its blanks go with it; leading blanks with the first unit), and the text's end.
std::vector<qsizetype> UnitStarts(const QString& text) {
    std::vector<qsizetype> starts;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isLowSurrogate())
            continue;
        if (c.isSpace()) {
            inWord = false;
        } else if (IsCjk(c)) {
            starts.push_back(i);
            inWord = false;
        } else if (!inWord) {
            starts.push_back(i);
            inWord = true;
        }
    }
    if (starts.empty() || starts.front() != 0) {
        if (!starts.empty())
            starts.front() = 0;
        else
            starts.push_back(0);
    }
    starts.push_back(text.size());
    return starts;
}

// The text of one timed line: word tags taken out (and recorded), blanks trimmed at both ends.
TimedLyricLine TakeWords(const QString& raw) {
    TimedLyricLine line;
    line.text.reserve(raw.size());
    for (qsizetype q = 0; q < raw.size();) {
        if (const auto tag = TimeTagAt(raw, q, u'<', u'>')) {
            line.words.append({tag->first, line.text.size()});
            q = tag->second;
        } else {
            line.text.append(raw[q++]);
        }
    }
    qsizetype lead = 0;
    while (lead < line.text.size() && line.text[lead].isSpace())
        ++lead;
    line.text = line.text.mid(lead);
    while (!line.text.isEmpty() && line.text.back().isSpace())
        line.text.chop(1);
    for (TimedLyricLine::Word& w : line.words)
        w.at = std::clamp<qsizetype>(w.at - lead, 0, line.text.size());
    return line;
}

struct Segment {
    QList<qint64> times;
    QString raw;
};

} // namespace

std::optional<qint64> ReadLrcTime(QStringView tag) {
    const auto [minutes, mDigits] = Digits(tag, 0, 5);
    if (mDigits == 0 || mDigits >= tag.size() || tag[mDigits] != u':')
        return std::nullopt;
    const auto [seconds, sDigits] = Digits(tag, mDigits + 1, 2);
    if (sDigits == 0 || seconds >= 60)
        return std::nullopt;
    qsizetype pos = mDigits + 1 + sDigits;
    qint64 ms = (minutes * 60 + seconds) * 1000;
    if (pos < tag.size()) {
        if (tag[pos] != u'.' && tag[pos] != u':')
            return std::nullopt;
        const auto [fraction, fDigits] = Digits(tag, pos + 1, 3);
        if (fDigits == 0)
            return std::nullopt;
        ms += fDigits == 1 ? fraction * 100 : fDigits == 2 ? fraction * 10 : fraction;
        pos += 1 + fDigits;
    }
    if (pos != tag.size())
        return std::nullopt;
    return ms;
}

TimedLyrics ReadTimedLyrics(const QStringList& lines) {
    TimedLyrics lyrics;
    for (const QString& line : lines) {
        qsizetype pos = 0;
        Segment first;
        while (const auto tag = TimeTagAt(line, pos, u'[', u']')) {
            first.times.append(tag->first);
            pos = tag->second;
        }
        if (first.times.isEmpty()) {
            if (const std::optional<qint64> offset = ReadOffset(line))
                lyrics.offsetMs = *offset;
            continue;
        }
        // A time tag inside the text starts another line; tags next to each other share one.
        QList<Segment> segments{first};
        for (qsizetype q = pos; q < line.size();) {
            if (const auto tag = TimeTagAt(line, q, u'[', u']')) {
                if (segments.size() > 1 && segments.back().raw.isEmpty())
                    segments.back().times.append(tag->first);
                else
                    segments.append(Segment{{tag->first}, {}});
                q = tag->second;
            } else {
                const qsizetype next = line.indexOf(u'[', q + 1);
                const qsizetype end = next < 0 ? line.size() : next;
                segments.back().raw.append(QStringView(line).mid(q, end - q));
                q = end;
            }
        }
        for (const Segment& segment : std::as_const(segments)) {
            const TimedLyricLine words = TakeWords(segment.raw);
            // Word tags are written for the line's first tag; its repeats sing them as far in.
            const qint64 firstTag = segment.times.first();
            for (const qint64 t : segment.times) {
                TimedLyricLine timed = words;
                timed.ms = t;
                for (TimedLyricLine::Word& w : timed.words)
                    w.ms += t - firstTag;
                lyrics.lines.append(std::move(timed));
            }
        }
    }
    for (TimedLyricLine& line : lyrics.lines) {
        line.ms = std::max<qint64>(0, line.ms - lyrics.offsetMs);
        qint64 last = 0;
        for (TimedLyricLine::Word& w : line.words) {
            w.ms = std::max({qint64(0), w.ms - lyrics.offsetMs, last});
            last = w.ms;
        }
    }
    std::stable_sort(lyrics.lines.begin(), lyrics.lines.end(),
                     [](const TimedLyricLine& a, const TimedLyricLine& b) { return a.ms < b.ms; });
    return lyrics;
}

qint64 AlbumFrameAt(qint64 ms) {
    if (ms <= 0)
        return 0;
    return (ms + kAlbumFrameMs - 1) / kAlbumFrameMs;
}

int CurrentLyricLine(const TimedLyrics& lyrics, qint64 ms) {
    const auto after = std::upper_bound(lyrics.lines.begin(), lyrics.lines.end(), ms,
                                        [](qint64 t, const TimedLyricLine& line) { return t < line.ms; });
    return static_cast<int>(after - lyrics.lines.begin()) - 1;
}

double SungCharacters(const TimedLyrics& lyrics, int index, qint64 ms, qint64 songEndMs) {
    if (index < 0 || index >= lyrics.lines.size())
        return 0;
    const TimedLyricLine& line = lyrics.lines.at(index);
    const qsizetype n = line.text.size();
    if (n == 0)
        return 0;
    qint64 end = index + 1 < lyrics.lines.size() ? lyrics.lines.at(index + 1).ms : songEndMs;
    if (index + 1 >= lyrics.lines.size() && end <= line.ms)
        end = line.ms + kLastLineSweepMs;
    // Knots of the sweep, (time, characters sung), between which it runs evenly.
    std::vector<std::pair<qint64, double>> knots;
    if (!line.words.isEmpty()) {
        if (line.words.first().at > 0)
            knots.emplace_back(line.ms, 0.0);
        for (const TimedLyricLine::Word& w : line.words)
            knots.emplace_back(w.ms, double(w.at));
        if (line.words.last().at < n)
            knots.emplace_back(std::max(end, line.words.last().ms), double(n));
    } else {
        const std::vector<qsizetype> starts = UnitStarts(line.text);
        const auto units = static_cast<qint64>(starts.size() - 1);
        const qint64 span = std::max<qint64>(0, end - line.ms);
        for (qint64 k = 0; k <= units; ++k)
            knots.emplace_back(line.ms + span * k / units, double(starts[size_t(k)]));
    }
    for (size_t k = 1; k < knots.size(); ++k) // word tags before the line's time sing at its time
        knots[k].first = std::max(knots[k].first, knots[k - 1].first);
    if (ms < knots.front().first)
        return 0;
    for (size_t k = 0; k + 1 < knots.size(); ++k) {
        const auto [t0, c0] = knots[k];
        const auto [t1, c1] = knots[k + 1];
        if (ms < t1)
            return t1 > t0 ? c0 + (c1 - c0) * double(ms - t0) / double(t1 - t0) : c1;
    }
    return knots.back().second;
}

} // namespace lumivex

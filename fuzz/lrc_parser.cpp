// LRC files are outside input: the parser and the lookup must take any bytes.
#include "lyrics/lrc_parser.h"

#include "lyrics/lyric_timing.h"
#include "model/project.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumivex::Project project;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    lumivex::ParseLrcBytes(project, bytes);
    const lumivex::TextTable& table = project.form12.suiListView3;
    if (table.count() < 1 || table.caption(0) != QStringLiteral("00:00"))
        __builtin_trap();
    for (int r = 0; r < table.count(); ++r)
        (void)lumivex::LookupLyric(project, table.caption(r).left(5));
    // The timed lines are in time order, never before 0, and every sweep stays within its line.
    const lumivex::TimedLyrics& timed = project.form12.timedLines;
    for (int k = 0; k < timed.lines.size(); ++k) {
        const lumivex::TimedLyricLine& line = timed.lines.at(k);
        if (line.ms < 0 || (k > 0 && line.ms < timed.lines.at(k - 1).ms))
            __builtin_trap();
        for (const qint64 at : {line.ms, line.ms + 500, line.ms + 100000}) {
            const double sung = lumivex::SungCharacters(timed, k, at, 0);
            if (!(sung >= 0 && sung <= double(line.text.size())))
                __builtin_trap();
        }
    }
    return 0;
}

/*
 * Turns a song time into movie variables in a fixed order: text, placement, highlight colour, then
 * sweep.
 */
#include "lyrics/lyric_line.h"

#include "lyrics/lyric_placement.h"
#include "lyrics/lyric_timing.h"
#include "platform/movie_player.h"

namespace lumivex {

void ShowLyricAt(const TimedLyrics& lyrics, qint64 ms, qint64 songEndMs, const LyricPlacement& placement,
                 MoviePlayer& player) {
    const int line = CurrentLyricLine(lyrics, ms);
    player.setVariable(QStringLiteral("LRC_geci"), line >= 0 ? lyrics.lines.at(line).text : QString());
    ApplyLyricPlacement(placement, player);
    // Stays empty with karaoke off, before the first line or with an unreadable highlight; it is
    // still written below, which clears the sweep left by an earlier call.
    QString sung;
    if (placement.karaokeOn() && line >= 0) {
        if (const std::optional<int> highlight = ReadPlacementInteger(placement.highlight)) {
            player.setVariable(QStringLiteral("LRC_gaoliang"), QString::number(*highlight));
            sung = QString::number(SungCharacters(lyrics, line, ms, songEndMs), 'f', 2);
        }
    }
    player.setVariable(QStringLiteral("LRC_jindu"), sung);
}

} // namespace lumivex

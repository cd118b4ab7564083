#pragma once

#include <QtGlobal>

namespace lumivex {

class MoviePlayer;
struct LyricPlacement;
struct TimedLyrics;

// Hands the line of `lyrics` current at song time `ms` to `player` with its placement: the text
// ("LRC_geci", empty before the first line), then the placement (ApplyLyricPlacement, which reads
// the width of that text). With karaoke on, also the highlight colour ("LRC_gaoliang") and how
// much of the line is sung ("LRC_jindu", SungCharacters; the last line ends at `songEndMs`);
// with it off, no sweep. Unchanged values cost nothing, so callers hand over on every frame.
void ShowLyricAt(const TimedLyrics& lyrics, qint64 ms, qint64 songEndMs, const LyricPlacement& placement,
                 MoviePlayer& player);

} // namespace lumivex

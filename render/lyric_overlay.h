#pragma once

#include <QtGlobal>

namespace lumivex {

struct RenderSession;

// Prepares the lyric file of the current song index: a lyric inside a template package
// (kind "1") is cut out once into the program's lyric folder, then the file is parsed
// into the timed-line table. A file that cannot be read is logged; the table keeps what
// it held.
void PrepareLyric(RenderSession& session);

// Hands the line of the current song's lyric sung at `songMs` (with its placement, and the
// karaoke sweep when the placement asks for it) to the render control.
void ShowLyricOfSong(RenderSession& session, qint64 songMs);

// One frame of the song clock: hands the lyric line current at this frame's time (to the
// frame, not the second), with its placement, to the render control, and moves on to the next
// song's lyric at the end of a song.
void RunLyricStep(RenderSession& session);

} // namespace lumivex

#pragma once

namespace lumivex {

struct RenderSession;

// Fills the audio file list with the songs in use, in selection order, and cuts every
// song that lies inside a template package out into the program's song folder (once:
// an existing file is used as it is).
void FillAudioList(RenderSession& session);

} // namespace lumivex

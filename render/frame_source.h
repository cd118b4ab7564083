#pragma once

#include "model/error.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace lumivex {

class Project;
struct RenderSession;

// Cuts template `templateNumber`'s movie out of its package into its template folder, where
// its fitted photos lie; the movie's path, or why it cannot.
Result<QString> CutTemplateMovie(const Project& project, int templateNumber);

// The middle frame of a template with its photos (no lyric), drawn as large as fits `box`
// at the movie's own shape; null when the movie cannot be loaded.
QImage TemplateStill(const Project& project, int templateNumber, QSize box);

// Cuts the current template's movie out of its package into its template folder and
// loads it into the render control at the output frame size (low quality) or twice it (high),
// its pictures resampled for the frame (without a frame size of its own: 2 x or 4 x the movie).
// On failure the error is logged, the conversion ends, and false is returned.
bool LoadTemplate(RenderSession& session);

// Captures the render control's picture for the next output frame. The job preparation's
// capture (toFile) also writes it to the frame file (a BMP), so that a frame file that cannot
// be written is reported before the conversion starts; later frames stay in memory. False,
// after logging and ending the conversion, when the picture or the file cannot be made.
bool CaptureFrame(RenderSession& session, bool toFile = false);

// Called by the conversion once per frame list entry, after the entry's picture was read:
// steps the movie, runs the lyric step, captures the picture of the next entry and
// switches to the next template when this one's frames are used up. Never throws.
void RunFrameFunction(RenderSession& session);

} // namespace lumivex

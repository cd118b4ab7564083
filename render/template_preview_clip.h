#pragma once

#include <QString>

namespace lumivex {

struct TemplateSource;

// Renders a template source as the program would, with placeholder photos in its
// slots, into a short VCD (PAL) MPEG clip: at most `maxFrames` frames of the template.
// Works in a throw-away data root; nothing of the caller's data is touched.
bool RenderPreviewClip(const TemplateSource& source, const QString& clipPath, QString* error,
                       int maxFrames = 250);

} // namespace lumivex

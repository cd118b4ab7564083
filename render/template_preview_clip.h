#pragma once

#include "model/error.h"

#include <QString>
#include <functional>

namespace lumivex {

struct TemplateSource;

// Renders a template source as the program would, with placeholder photos in its
// slots, into a short VCD (PAL) MPEG clip: at most `maxFrames` frames of the template.
// Works in a throw-away data root; nothing of the caller's data is touched, and nothing of the
// throw-away root is left behind. `stopRequested`, polled while the clip renders, ends the
// render early (an error whose detail is "stopped").
Result<void> RenderPreviewClip(const TemplateSource& source, const QString& clipPath, int maxFrames = 250,
                               const std::function<bool()>& stopRequested = {});

} // namespace lumivex

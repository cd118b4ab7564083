#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace lumivex {

// The first picture of a video file that is not black, scaled to fit `bound` (a template
// package starts with its preview clip, which opens from black). Null when the file has no
// decodable video. Bounded work: at most a few hundred packets are read, and one picture is
// converted, at the shown size.
QImage FirstVideoFrame(const QString& path, QSize bound);

} // namespace lumivex

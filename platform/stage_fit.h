#pragma once

// Where a movie stage or a picture goes when it is shown whole in a frame of another shape
// (pillarbox or letterbox), and the shapes an album takes. The bars on both sides of a fitted
// picture are equal to the pixel: a picture off centre by one pixel shows as a bar on one side.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace lumivex {

// The shapes an album takes from its first template: the TV shapes (4:3, and 5:4 stages such as
// 720 x 576, which a TV shows 4:3), wide screen 16:9 and vertical 9:16.
enum class StageShape { Standard, Wide, Tall };

// A stage wider than 1.6 : 1 is wide, one taller than 1 : 1.6 vertical, anything else (and an
// empty stage) standard.
StageShape StageShapeOf(int width, int height);
StageShape StageShapeOf(QSize stage);
// "4:3", "16:9" or "9:16".
QString StageShapeText(StageShape shape);

// A picture of `pictureAspect` (shown width over height) fitted whole into a box of
// boxWidth x boxHeight pixels whose whole shows at `boxAspect`: the largest centred rectangle
// of the picture's shape, its position and size multiples of `step` (2 for 4:2:0 frames) and the
// bars on both sides equal. The whole box when the shapes agree within 0.5 %.
QRect FitWhole(double pictureAspect, int boxWidth, int boxHeight, double boxAspect, int step = 1);
// The same with square pixels: the box shows at its own proportions.
QRect FitWhole(QSize picture, QSize box, int step = 1);

// Paints everything of an opaque 32-bit picture outside `inner` black (the bars).
void FillBars(QImage& picture, const QRect& inner);

// The exact (fractional) rectangle of `content` scaled to fit `box` whole, centred; for placing
// things at a scale rather than pixels. Empty when either is empty.
QRectF ShowAllRect(const QSizeF& content, const QSizeF& box);

} // namespace lumivex

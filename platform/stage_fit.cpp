/*
 * Works out where a picture sits when shown whole in a box of another shape, and blackens what is
 * left over. FitWhole works in whole pixels and gets its shortened side from CentredLength; its
 * rectangle can serve as FillBars' inner one. ShowAllRect makes a similar fit in fractions, while
 * StageShapeOf sorts sizes by aspect.
 */
#include "platform/stage_fit.h"

#include <algorithm>
#include <cmath>

namespace lumivex {

namespace {

// The length of a picture across `length` box pixels when its ideal length is `ideal`: a
// multiple of `step` that leaves a multiple of 2 * step to split into two equal bars.
int CentredLength(double ideal, int length, int step) {
    // Counts one side's bar in steps, so both sides get the same number. With ideal 405, length
    // 576 and step 2, 171 / 4 = 42.75 rounds to 43, leaving 576 - 172 = 404 between bars of 86.
    const double bars = std::max(0.0, (length - ideal) / (2.0 * step));
    const int n = static_cast<int>(std::lround(bars));
    // A very thin picture could round to nothing, so at least one step remains, or the whole
    // length if that is shorter.
    return std::max(std::min(length, step), length - 2 * step * n);
}

} // namespace

StageShape StageShapeOf(int width, int height) {
    if (width <= 0 || height <= 0)
        return StageShape::Standard;
    const double aspect = double(width) / height;
    if (aspect > 1.6)
        return StageShape::Wide;
    if (aspect < 1 / 1.6)
        return StageShape::Tall;
    return StageShape::Standard;
}

StageShape StageShapeOf(QSize stage) {
    return StageShapeOf(stage.width(), stage.height());
}

QString StageShapeText(StageShape shape) {
    switch (shape) {
    case StageShape::Wide:
        return QStringLiteral("16:9");
    case StageShape::Tall:
        return QStringLiteral("9:16");
    case StageShape::Standard:
        break;
    }
    return QStringLiteral("4:3");
}

QRect FitWhole(double pictureAspect, int boxWidth, int boxHeight, double boxAspect, int step) {
    const QRect whole(0, 0, boxWidth, boxHeight);
    // The negated comparisons also catch a NaN aspect.
    if (!(pictureAspect > 0) || !(boxAspect > 0) || boxWidth <= 0 || boxHeight <= 0 || step < 1)
        return whole;
    if (std::abs(pictureAspect - boxAspect) <= boxAspect * 0.005)
        return whole;
    QRect r = whole;
    if (pictureAspect > boxAspect) {
        // A wider picture keeps the full width: 16:9 in a 720 x 576 box shown at 4:3 gets 576 *
        // 0.75 = 432 rows, from row 72.
        r.setHeight(CentredLength(boxHeight * boxAspect / pictureAspect, boxHeight, step));
        r.moveTop((boxHeight - r.height()) / 2);
    } else {
        r.setWidth(CentredLength(boxWidth * pictureAspect / boxAspect, boxWidth, step));
        r.moveLeft((boxWidth - r.width()) / 2);
    }
    return r;
}

QRect FitWhole(QSize picture, QSize box, int step) {
    if (picture.isEmpty() || box.isEmpty())
        return QRect(QPoint(0, 0), box);
    return FitWhole(double(picture.width()) / picture.height(), box.width(), box.height(),
                    double(box.width()) / box.height(), step);
}

void FillBars(QImage& picture, const QRect& inner) {
    const int w = picture.width();
    const int h = picture.height();
    const QRect in = inner.intersected(picture.rect());
    if (in.isEmpty()) {
        picture.fill(Qt::black);
        return;
    }
    const qsizetype stride = picture.bytesPerLine();
    // bits() detaches, so images sharing these pixels keep theirs.
    uchar* bits = picture.bits();
    auto fillRect = [&](int x, int y, int rw, int rh) {
        for (int row = y; row < y + rh; ++row) {
            auto* line = reinterpret_cast<quint32*>(bits + row * stride) + x;
            std::fill(line, line + rw, 0xFF000000u);
        }
    };
    fillRect(0, 0, w, in.top());
    // QRect's bottom() and right() are the last pixels inside, hence the + 1.
    fillRect(0, in.bottom() + 1, w, h - in.bottom() - 1);
    fillRect(0, in.top(), in.left(), in.height());
    fillRect(in.right() + 1, in.top(), w - in.right() - 1, in.height());
}

QRectF ShowAllRect(const QSizeF& content, const QSizeF& box) {
    if (content.isEmpty() || box.isEmpty())
        return {};
    const double scale = std::min(box.width() / content.width(), box.height() / content.height());
    const double w = content.width() * scale;
    const double h = content.height() * scale;
    return {(box.width() - w) / 2.0, (box.height() - h) / 2.0, w, h};
}

} // namespace lumivex

#include "platform/lyric_line_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace lumivex {

namespace {

QFont LyricFont(int pixelSize) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")});
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

} // namespace

int LyricLinePainter::layout(const QString& text, int pixelSize) {
    text_ = text;
    pixelSize_ = std::clamp(pixelSize, 1, kMaxPixelSize);
    path_ = QPainterPath();
    imageValid_ = false;
    int width = 0;
    if (!text_.isEmpty()) {
        const QFont font = LyricFont(pixelSize_);
        const QFontMetricsF metrics(font);
        width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text_)));
        path_.addText(0, metrics.ascent(), font, text_);
    }
    return width;
}

void LyricLinePainter::prepareImage(const QSizeF& scales, const QSize& pictureSize) {
    if (imageValid_ && imageScale_ == scales)
        return;
    imageValid_ = true;
    imageScale_ = scales;
    image_ = QImage();
    if (path_.isEmpty())
        return;
    // A thin dark rim around the glyphs: their coverage grown by a few pixels. Growing a
    // mask is far cheaper than stroking the outline of a CJK line.
    const double scale = std::min(scales.width(), scales.height());
    const int rim = std::max(1, static_cast<int>(std::lround(std::max(0.75, pixelSize_ / 20.0) * scale)));
    const QTransform toControl = QTransform::fromScale(scales.width(), scales.height());
    const QPainterPath scaled = toControl.map(path_);
    const QRectF bounds = scaled.boundingRect().adjusted(-rim - 1, -rim - 1, rim + 1, rim + 1);
    // Never larger than the picture: a huge size must not allocate a huge picture.
    const QSize imageSize(std::min<int>(std::ceil(bounds.width()), pictureSize.width() + 2 * rim + 2),
                          std::min<int>(std::ceil(bounds.height()), pictureSize.height() + 2 * rim + 2));
    if (imageSize.isEmpty())
        return;
    imageOffset_ = bounds.topLeft();
    QImage glyphs(imageSize, QImage::Format_Alpha8);
    glyphs.fill(0);
    {
        QPainter painter(&glyphs);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-bounds.topLeft());
        painter.fillPath(scaled, Qt::black);
    }
    const int w = imageSize.width();
    const int h = imageSize.height();
    // Square max filter of radius `rim`, one direction at a time.
    std::vector<uchar> across(static_cast<size_t>(w) * h), grown(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* line = glyphs.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            uchar m = 0;
            for (int k = std::max(0, x - rim); k <= std::min(w - 1, x + rim); ++k)
                m = std::max(m, line[k]);
            across[static_cast<size_t>(y) * w + x] = m;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar m = 0;
            for (int k = std::max(0, y - rim); k <= std::min(h - 1, y + rim); ++k)
                m = std::max(m, across[static_cast<size_t>(k) * w + x]);
            grown[static_cast<size_t>(y) * w + x] = m;
        }
    // Text colour over a black rim of 80 % opacity, premultiplied.
    image_ = QImage(imageSize, QImage::Format_ARGB32_Premultiplied);
    const uint r = qRed(colour_), g = qGreen(colour_), b = qBlue(colour_);
    for (int y = 0; y < h; ++y) {
        const uchar* text = glyphs.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint t = text[x];
            const uint rimAlpha = grown[static_cast<size_t>(y) * w + x] * 204u / 255u;
            const uint a = t + rimAlpha * (255u - t) / 255u;
            out[x] = qRgba(r * t / 255u, g * t / 255u, b * t / 255u, a);
        }
    }
}

void LyricLinePainter::draw(QImage& picture, const QRectF& stageRect, const QSizeF& scales, QPoint at,
                            std::optional<int> colour) {
    if (text_.isEmpty() || stageRect.isEmpty())
        return;
    if (colour && (*colour & 0xFFFFFF) != (colour_ & 0xFFFFFF)) {
        colour_ = qRgb((*colour >> 16) & 0xFF, (*colour >> 8) & 0xFF, *colour & 0xFF);
        imageValid_ = false;
    }
    prepareImage(scales, picture.size());
    if (image_.isNull())
        return;
    const QPointF origin(stageRect.left() + at.x() * scales.width(),
                         stageRect.top() + at.y() * scales.height());
    const QPointF topLeft = origin + imageOffset_;
    QPainter painter(&picture);
    painter.drawImage(QPoint(qRound(topLeft.x()), qRound(topLeft.y())), image_);
}

} // namespace lumivex

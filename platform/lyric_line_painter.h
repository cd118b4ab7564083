#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace lumivex {

// The lyric line the players draw on top of every movie: laid out in stage pixels (the 352 x 288
// lyric stage), drawn in the line's colour over a thin dark rim so that it reads over any picture.
// The picture of the line is made once per text, size, colour and scale.
class LyricLinePainter {
  public:
    static constexpr int kDefaultPixelSize = 20;
    static constexpr int kMaxPixelSize = 1000;

    // Lays the line out again; answers its width in stage pixels (what the players report as
    // "tt2"). The size is clamped to 1 .. kMaxPixelSize.
    int layout(const QString& text, int pixelSize);
    bool isEmpty() const { return text_.isEmpty(); }
    // The picture must be made again (the player's size or placement changed).
    void invalidate() { imageValid_ = false; }

    // Draws the line with its top-left at stage position `at` into `picture`, where the lyric
    // stage covers `stageRect` and one stage pixel is `scales` picture pixels; colour 0xRRGGBB
    // (none: the colour last given, white at first).
    void draw(QImage& picture, const QRectF& stageRect, const QSizeF& scales, QPoint at,
              std::optional<int> colour);

  private:
    void prepareImage(const QSizeF& scales, const QSize& pictureSize);

    QString text_;
    int pixelSize_ = kDefaultPixelSize;
    QRgb colour_ = 0xFFFFFFFF;
    QPainterPath path_; // stage units, origin at the line's top-left
    QSizeF imageScale_;
    QImage image_;
    QPointF imageOffset_; // image top-left relative to the line origin, picture pixels
    bool imageValid_ = false;
};

} // namespace lumivex

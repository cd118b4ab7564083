#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumivex {

// The lyric line the players draw on top of every movie: laid out in stage pixels (the 352 x 288
// lyric stage), drawn in the line's colour over a thin dark rim so that it reads over any picture.
// A line too wide for the stage is wrapped to two lines, then shrunk; one too long even for that
// at the smallest size ends in "…". With karaoke, the sung part of the line is drawn in a
// highlight colour. The pictures of the line are made once per text, size, colours and scale.
class LyricLinePainter {
  public:
    static constexpr int kDefaultPixelSize = 20;
    static constexpr int kMaxPixelSize = 1000;
    // A shrunk line keeps at least this size (or its own, when smaller).
    static constexpr int kSmallestPixelSize = 10;

    // Lays the line out again for a stage of `stageWidth` pixels, keeping `margin` free on both
    // sides; answers its width in stage pixels (what the players report as "tt2"). The size is
    // clamped to 1 .. kMaxPixelSize.
    int layout(const QString& text, int pixelSize, int stageWidth, int margin);
    bool isEmpty() const { return text_.isEmpty(); }
    // The lines as shown (1 or 2; none for an empty text), and how far they were shrunk.
    QStringList shownLines() const;
    double shrink() const { return shrink_; }
    // The picture must be made again (the player's size or placement changed).
    void invalidate() { imageValid_ = false; }

    struct Look {
        QPoint at;                    // the line's top-left in stage pixels
        std::optional<int> colour;    // 0xRRGGBB; none: the colour last given (white at first)
        std::optional<int> highlight; // karaoke: the sung part's colour; none: no sweep
        double sung = 0;              // karaoke: characters of the text sung, with a fraction
    };
    // Draws the line into `picture`, where the lyric stage covers `stageRect` and one stage pixel
    // is `scales` picture pixels. A wrapped line moves up as far as it needs to stay on the stage.
    void draw(QImage& picture, const QRectF& stageRect, const QSizeF& scales, const Look& look);

  private:
    struct Line {
        qsizetype from = 0, to = 0; // characters of the text shown on this line
        double left = 0;            // stage pixels from the block's left edge, before shrinking
        double top = 0;             // stage pixels from the block's top, before shrinking
        bool ellipsis = false;      // the text goes on beyond this line: "…" is shown after it
    };
    void prepareImages(const QSizeF& scales, const QSize& pictureSize, bool withHighlight);
    // Picture pixels from the image's left edge where `sung` characters end on line `k`.
    double sungX(int k, double sung, double scaleX) const;

    QString text_;
    int pixelSize_ = kDefaultPixelSize;
    QRgb colour_ = 0xFFFFFFFF;
    QRgb highlight_ = 0xFFFFFF00;
    std::vector<Line> lines_;
    std::vector<double> cursor_; // x of every character position of the text, one unbroken line
    double shrink_ = 1.0;
    double lineHeight_ = 0; // stage pixels before shrinking
    double blockHeight_ = 0;
    QPainterPath path_; // stage units, origin at the block's top-left, shrinking applied
    QSizeF imageScale_;
    QImage image_, highlightImage_;
    QPointF imageOffset_; // image top-left relative to the block origin, picture pixels
    bool imageValid_ = false;
    bool imageHasHighlight_ = false;
};

} // namespace lumivex

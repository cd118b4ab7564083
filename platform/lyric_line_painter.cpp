/*
 * Turns one line of text into glyph outlines in stage pixels, then into cached pictures that are
 * copied onto each movie frame. layout() measures, breaks and shrinks the text and must run before
 * draw() has anything to show; it also drops the cached pictures. draw() settles the colours
 * first, then has prepareImages() rebuild the pictures if they are stale, and finally places them.
 * Character positions and line tops stay unshrunk, while the glyph path has the shrinking applied,
 * so code that combines them multiplies by shrink_ itself.
 */
#include "platform/lyric_line_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace lumivex {

namespace {

const QString kEllipsis = QStringLiteral("…");

// The size is in pixels, not points, so the layout does not depend on the screen's resolution. Qt
// rejects a pixel size of 0 or less, hence the floor of 1.
QFont LyricFont(int pixelSize) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")});
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

// x of every character position of `text` laid out as one unbroken line.
std::vector<double> CursorPositions(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    // Wrapping is off and the line is given a huge width, so the whole text stays on one line and
    // all positions share one origin.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e9);
    layout.endLayout();
    // One entry more than there are characters, because the end of the text is a position too. If
    // no line could be made, all positions stay 0.
    std::vector<double> x(static_cast<size_t>(text.size()) + 1, 0.0);
    if (!line.isValid())
        return x;
    for (qsizetype i = 0; i <= text.size(); ++i)
        x[size_t(i)] = line.cursorToX(static_cast<int>(i));
    // Right-to-left runs give positions out of order; the sweep needs them rising.
    for (size_t i = 1; i < x.size(); ++i)
        x[i] = std::max(x[i], x[i - 1]);
    return x;
}

// Where the text may be broken between two lines: the line-break opportunities, or, in one
// unbroken word, between any two characters.
std::vector<qsizetype> BreakPositions(const QString& text) {
    std::vector<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    // The finder answers -1 when it runs out, which ends the loop. Position 0 and the end of the
    // text are left out, since a break there would leave one line empty.
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < text.size(); p = finder.toNextBoundary())
        breaks.push_back(p);
    // Runs for text without inner break opportunities. A low surrogate is skipped so that a
    // character stored as two code units is not cut in half.
    if (breaks.empty())
        for (qsizetype p = 1; p < text.size(); ++p)
            if (!text[p].isLowSurrogate())
                breaks.push_back(p);
    return breaks;
}

} // namespace

// Works in unshrunk stage pixels until the path is scaled at the end. With a stage of 352 and a
// margin of 8 the room is 336. At size 20, a best two-line width of 420 gives shrink 0.8, size 16,
// which is kept. A width of 800 would give size 8.4, below 10, so shrink becomes 0.5 and the text
// is cut to lines of 672 unshrunk pixels.
int LyricLinePainter::layout(const QString& text, int pixelSize, int stageWidth, int margin) {
    text_ = text;
    pixelSize_ = std::clamp(pixelSize, 1, kMaxPixelSize);
    path_ = QPainterPath();
    lines_.clear();
    cursor_.clear();
    shrink_ = 1.0;
    imageValid_ = false;
    if (text_.isEmpty())
        return 0;
    const QFont font = LyricFont(pixelSize_);
    const QFontMetricsF metrics(font);
    const qsizetype n = text_.size();
    cursor_ = CursorPositions(text_, font);
    lineHeight_ = metrics.lineSpacing();
    const double room = std::max(1, stageWidth - 2 * margin);
    const double natural = metrics.horizontalAdvance(text_);
    // Differences of the running positions give the width of any stretch without measuring the
    // text again for each candidate break.
    auto width = [&](qsizetype from, qsizetype to) { return cursor_[size_t(to)] - cursor_[size_t(from)]; };
    // The end of a first line broken at p (blanks before the break stay off it), and where the
    // second starts (blanks after it likewise).
    auto firstEnd = [&](qsizetype p) {
        while (p > 0 && text_[p - 1].isSpace())
            --p;
        return p;
    };
    auto secondStart = [&](qsizetype p) {
        while (p < n && text_[p].isSpace())
            ++p;
        return p;
    };

    double blockWidth = natural;
    if (natural <= room) {
        lines_.push_back({0, n, 0, 0});
    } else {
        // Two lines broken where they come out most even, shrunk if they are still too wide.
        const std::vector<qsizetype> breaks = BreakPositions(text_);
        // With no break at all, as for a single character, the break falls at the end and the
        // second line is empty. Among equally wide candidates the earliest one wins, because the
        // comparison below is strict.
        qsizetype best = breaks.empty() ? n : breaks.front();
        double bestWidth = natural;
        for (const qsizetype p : breaks) {
            const double w = std::max(width(0, firstEnd(p)), width(secondStart(p), n));
            if (w < bestWidth) {
                bestWidth = w;
                best = p;
            }
        }
        // A line asked for at size 8 has 8 as its smallest size, so it is never shrunk, only
        // wrapped or cut.
        const double smallest = std::min(pixelSize_, kSmallestPixelSize);
        shrink_ = std::min(1.0, room / bestWidth);
        if (pixelSize_ * shrink_ >= smallest) {
            lines_.push_back({0, firstEnd(best), 0, 0});
            lines_.push_back({secondStart(best), n, 0, lineHeight_});
            blockWidth = bestWidth;
        } else {
            // Too long even for two lines at the smallest size: as much as fits, then "…".
            shrink_ = smallest / pixelSize_;
            // The room is converted to unshrunk pixels because cursor_ and the font metrics are
            // unshrunk.
            const double fits = room / shrink_;
            qsizetype first = 0;
            for (const qsizetype p : breaks)
                if (width(0, firstEnd(p)) <= fits)
                    first = p;
            // No break leaves a first line that both fits and shows something, so characters are
            // taken one by one. At least one is taken even if it is too wide.
            if (first == 0 || firstEnd(first) == 0)
                for (first = 1; first < n && width(0, first + 1) <= fits; ++first) {
                }
            if (first > 1 && first < n && text_[first].isLowSurrogate())
                --first;
            const qsizetype second = secondStart(first);
            // The width of "…" is set aside before characters are counted. If nothing is left, the
            // second line holds the "…" alone.
            const double left = fits - metrics.horizontalAdvance(kEllipsis);
            qsizetype end = second;
            while (end < n && width(second, end + 1) <= left)
                ++end;
            if (end < n && text_[end].isLowSurrogate())
                --end;
            lines_.push_back({0, firstEnd(first), 0, 0});
            lines_.push_back({second, end, 0, lineHeight_, true});
            blockWidth = std::max(width(0, firstEnd(first)),
                                  width(second, end) + metrics.horizontalAdvance(kEllipsis));
        }
    }
    // Each line centred in the block.
    for (size_t k = 0; k < lines_.size(); ++k) {
        Line& line = lines_[k];
        const QString shown =
            text_.mid(line.from, line.to - line.from) + (line.ellipsis ? kEllipsis : QString());
        // A single line uses the font's advance, the same figure as blockWidth, so it starts at 0.
        double w = lines_.size() == 1 ? natural : width(line.from, line.to);
        if (line.ellipsis)
            w += metrics.horizontalAdvance(kEllipsis);
        line.left = lines_.size() == 1 ? 0 : (blockWidth - w) / 2;
        // addText() takes the baseline, so the ascent is added to the top of the line.
        path_.addText(line.left, line.top + metrics.ascent(), font, shown);
    }
    blockHeight_ = metrics.height() + (lines_.size() - 1) * lineHeight_;
    if (shrink_ < 1.0)
        path_ = QTransform::fromScale(shrink_, shrink_).map(path_);
    // A shrunk block is as wide as the room; rounding must not make it a pixel wider.
    return static_cast<int>(std::ceil(blockWidth * shrink_ - 1e-6));
}

QStringList LyricLinePainter::shownLines() const {
    QStringList shown;
    for (const Line& line : lines_)
        shown << text_.mid(line.from, line.to - line.from) + (line.ellipsis ? kEllipsis : QString());
    return shown;
}

// Rebuilds only when the scale changed, the pictures were invalidated, or a highlight is newly
// needed. pictureSize is not compared, so a change of it at the same scale needs invalidate().
void LyricLinePainter::prepareImages(const QSizeF& scales, const QSize& pictureSize, bool withHighlight) {
    if (imageValid_ && imageScale_ == scales && (!withHighlight || imageHasHighlight_))
        return;
    // The flags are set before the early returns, so a line without visible glyphs is not tried
    // again on every draw. The null image_ then tells draw() to stop.
    imageValid_ = true;
    imageScale_ = scales;
    imageHasHighlight_ = withHighlight;
    image_ = QImage();
    highlightImage_ = QImage();
    if (path_.isEmpty())
        return;
    // A thin dark rim around the glyphs: their coverage grown by a few pixels. Growing a
    // mask is far cheaper than stroking the outline of a CJK line.
    const double scale = std::min(scales.width(), scales.height());
    // The rim is a twentieth of the shown size, at least 0.75 stage pixels, and never less than
    // one picture pixel. Size 20 at scale 2 gives 20 / 20 * 2 = 2. The smaller of the two scales
    // is used.
    const int rim =
        std::max(1, static_cast<int>(std::lround(std::max(0.75, pixelSize_ * shrink_ / 20.0) * scale)));
    const QTransform toControl = QTransform::fromScale(scales.width(), scales.height());
    const QPainterPath scaled = toControl.map(path_);
    // Room for the rim on each side, plus one pixel for antialiased edges.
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
    auto colourImage = [&](QRgb colour) {
        QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
        const uint r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
        for (int y = 0; y < h; ++y) {
            const uchar* text = glyphs.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const uint t = text[x];
                const uint rimAlpha = grown[static_cast<size_t>(y) * w + x] * 204u / 255u;
                // White text with coverage 128 over a full rim gives 128 + 204 * 127 / 255 = 229
                // as alpha and 128 in each channel. A channel never exceeds the alpha, as the
                // premultiplied format requires.
                const uint a = t + rimAlpha * (255u - t) / 255u;
                out[x] = qRgba(r * t / 255u, g * t / 255u, b * t / 255u, a);
            }
        }
        return image;
    };
    image_ = colourImage(colour_);
    if (withHighlight)
        highlightImage_ = colourImage(highlight_);
}

// Say a line starts at character 4 with left 10, and positions 4, 6 and 7 lie at 80, 120 and 140.
// Then sung 6.5 gives x 130, and 10 + 130 - 80 = 60. Shrink 0.8 and scale 2 make it 96, from which
// the image offset is taken.
double LyricLinePainter::sungX(int k, double sung, double scaleX) const {
    const Line& line = lines_[size_t(k)];
    const double at = std::clamp(sung, double(line.from), double(line.to));
    const auto j = static_cast<qsizetype>(std::floor(at));
    double x = cursor_[size_t(j)];
    // At the end of the line there is no next character to go into, and on the last line the next
    // entry would lie past the end of cursor_.
    if (j < line.to)
        x += (at - double(j)) * (cursor_[size_t(j) + 1] - cursor_[size_t(j)]);
    return (line.left + x - cursor_[size_t(line.from)]) * shrink_ * scaleX - imageOffset_.x();
}

void LyricLinePainter::draw(QImage& picture, const QRectF& stageRect, const QSizeF& scales,
                            const Look& look) {
    if (text_.isEmpty() || stageRect.isEmpty())
        return;
    if (look.colour && (*look.colour & 0xFFFFFF) != (colour_ & 0xFFFFFF)) {
        colour_ = qRgb((*look.colour >> 16) & 0xFF, (*look.colour >> 8) & 0xFF, *look.colour & 0xFF);
        imageValid_ = false;
    }
    // Until something has been sung the highlight picture is not needed, so it is not built.
    const bool sweep = look.highlight.has_value() && look.sung > 0;
    if (sweep && (*look.highlight & 0xFFFFFF) != (highlight_ & 0xFFFFFF)) {
        highlight_ =
            qRgb((*look.highlight >> 16) & 0xFF, (*look.highlight >> 8) & 0xFF, *look.highlight & 0xFF);
        // Clearing this flag alone is enough: this draw asks for the highlight, so prepareImages()
        // rebuilds.
        imageHasHighlight_ = false;
    }
    prepareImages(scales, picture.size(), sweep);
    if (image_.isNull())
        return;
    double y = look.at.y();
    if (lines_.size() > 1) {
        const double stageHeight = stageRect.height() / scales.height();
        // A stage of 288 and a shown block of 48 limit y to 240, so 260 becomes 240. The outer
        // maximum keeps the top visible when the block is taller than the stage.
        y = std::max(0.0, std::min(y, stageHeight - blockHeight_ * shrink_));
    }
    const QPointF origin(stageRect.left() + look.at.x() * scales.width(),
                         stageRect.top() + y * scales.height());
    const QPointF topLeft = origin + imageOffset_;
    const QPoint at(qRound(topLeft.x()), qRound(topLeft.y()));
    QPainter painter(&picture);
    if (!sweep) {
        painter.drawImage(at, image_);
        return;
    }
    // The sung part of every line from the highlight picture, the rest from the plain one.
    QRegion sung;
    const int w = image_.width(), h = image_.height();
    for (size_t k = 0; k < lines_.size(); ++k) {
        // The first band starts at the image's top and the last ends at its bottom, so the rim is
        // covered. Neighbouring bands round the same value and meet without gap or overlap.
        const int top = k == 0 ? 0 : qRound(lines_[k].top * shrink_ * scales.height() - imageOffset_.y());
        const int bottom = k + 1 == lines_.size()
                               ? h
                               : qRound(lines_[k + 1].top * shrink_ * scales.height() - imageOffset_.y());
        int right = 0;
        if (look.sung >= double(lines_[k].to))
            right = w;
        else if (look.sung > double(lines_[k].from))
            right = qRound(sungX(int(k), look.sung, scales.width()));
        if (right > 0 && bottom > top)
            sung += QRect(0, top, std::min(right, w), bottom - top);
    }
    const QRegion whole(QRect(at, image_.size()));
    const QRegion sungPart = sung.translated(at);
    // The two clips do not overlap. The rim is translucent, so drawing both pictures over the same
    // pixels would darken it.
    painter.setClipRegion(whole.subtracted(sungPart));
    painter.drawImage(at, image_);
    painter.setClipRegion(sungPart);
    painter.drawImage(at, highlightImage_);
}

} // namespace lumivex

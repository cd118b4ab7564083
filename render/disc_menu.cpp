/*
 * Draws the pages of a disc menu and works out the buttons lying on them. DrawDiscMenu paints one
 * backdrop with the title, copies it for each page and adds thumbnails and a bar of pills,
 * appending a button for each. Stored converts a button's rectangle from the square-pixel drawing
 * to the 720 stored columns. Once a page's buttons are all known, LinkNeighbours sets where the
 * arrows lead, the drawing is scaled to 720 columns, and DrawOutline marks the same rectangles in
 * two transparent overlays.
 */
#include "render/disc_menu.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace lumivex {

namespace {

constexpr int kStoredWidth = 720;
// Outline colours of the highlighted and the chosen button: one opaque colour each, so spumux
// finds two colours (with transparent) in every button.
constexpr QRgb kHighlightColour = qRgb(255, 214, 0);
constexpr QRgb kSelectColour = qRgb(255, 96, 32);
// In stored pixels, inside the rectangle. Being even, it gives both fields the same number of
// lines of a horizontal edge.
constexpr int kOutline = 4;

// The size is in pixels, not points, so the layout does not depend on the screen's resolution:
// 0.032 of 576 lines is 18.4, rounded to 18.
QFont MenuFont(double pixelSize, bool bold) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK"), QStringLiteral("黑体")});
    font.setPixelSize(std::max(8, int(std::lround(pixelSize))));
    font.setBold(bold);
    return font;
}

// `picture` cut to the shape of `box` around its centre and drawn into it.
void DrawCovering(QPainter& p, const QImage& picture, const QRectF& box) {
    // Scales the picture until it covers the box, then maps the box back to picture pixels. A 400
    // x 300 picture for a 100 x 100 box would show at 133.3 x 100, a factor of 3, so the source is
    // the 300 x 300 square from column 50.
    const QSizeF shown = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const double sx = picture.width() / shown.width(), sy = picture.height() / shown.height();
    const QRectF source((shown.width() - box.width()) / 2 * sx, (shown.height() - box.height()) / 2 * sy,
                        box.width() * sx, box.height() * sy);
    p.drawImage(box, picture, source);
}

// A rectangle of the square-pixel drawing in the stored picture's columns, its top and bottom on
// even lines (a button should cover both fields of every line it touches).
QRect Stored(const QRectF& r, double xScale, int height) {
    // Rounds outwards and clamps to the picture, so no visible part of the drawn box is cut off.
    // y1 is one past the last line: a top of 120.96 becomes 120, a bottom of 237.3 becomes 238.
    // The - 1 is needed because a QRect made from two points includes both corners.
    const int x0 = std::max(0, int(std::floor(r.left() * xScale)));
    const int x1 = std::min(kStoredWidth, int(std::ceil(r.right() * xScale)));
    const int y0 = std::max(0, int(std::floor(r.top())) & ~1);
    const int y1 = std::min(height & ~1, (int(std::ceil(r.bottom())) + 1) & ~1);
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// Fills four bars without antialiasing, as blended edge pixels would add further colours. QRect's
// bottom() and right() are the last line and column inside, hence the + 1.
void DrawOutline(QImage& image, const QRect& r, QRgb colour) {
    QPainter p(&image);
    const QColor c = QColor::fromRgb(colour);
    p.fillRect(QRect(r.left(), r.top(), r.width(), kOutline), c);
    p.fillRect(QRect(r.left(), r.bottom() - kOutline + 1, r.width(), kOutline), c);
    p.fillRect(QRect(r.left(), r.top(), kOutline, r.height()), c);
    p.fillRect(QRect(r.right() - kOutline + 1, r.top(), kOutline, r.height()), c);
}

// Each arrow moves to the nearest button on that side, preferring one in line with this one;
// none there keeps the highlight where it is.
void LinkNeighbours(QList<DiscMenuButton>& buttons) {
    for (DiscMenuButton& b : buttons) {
        const QPointF from = QRectF(b.rect).center();
        // Looks in the direction (dx, dy); the offset sideways counts double. A button 100 ahead
        // in line scores 100 and beats one 60 ahead but 50 aside, which scores 160. Names tell a
        // button from the others, so they must be unique within a page.
        auto nearest = [&](double dx, double dy) {
            QString best = b.name;
            double bestScore = std::numeric_limits<double>::max();
            for (const DiscMenuButton& other : std::as_const(buttons)) {
                const QPointF v = QRectF(other.rect).center() - from;
                const double along = v.x() * dx + v.y() * dy;
                const double across = std::abs(v.x() * dy) + std::abs(v.y() * dx);
                // Centres less than 8 pixels ahead count as level, so rounding cannot make a
                // button of the same row look higher or lower.
                if (other.name == b.name || along < 8)
                    continue;
                const double score = along + 2 * across;
                if (score < bestScore) {
                    bestScore = score;
                    best = other.name;
                }
            }
            return best;
        };
        b.up = nearest(0, -1);
        b.down = nearest(0, 1);
        b.left = nearest(-1, 0);
        b.right = nearest(1, 0);
    }
}

} // namespace

QList<DiscMenuPage> DrawDiscMenu(const DiscMenuContent& menu) {
    const int height = menu.ntsc ? 480 : 576;
    // The drawing's width in square pixels: the stored 720 columns show that wide.
    const int width = int(std::lround(height * (menu.wide ? 16.0 / 9.0 : 4.0 / 3.0)));
    // Stored columns per drawn pixel: 720 / 768 = 0.9375 for PAL at 4:3, but 720 / 640 = 1.125 for
    // NTSC at 4:3, where storing widens the drawing.
    const double xScale = double(kStoredWidth) / width;
    const double aspect = menu.wide ? 16.0 / 9.0 : 4.0 / 3.0;
    const int chapters = int(menu.chapters.size());
    // Rounds up, so 7 chapters take 2 pages. Without chapters there is still one page, holding
    // just the play-all button.
    const int pages = std::max(1, (chapters + kDiscMenuChaptersPerPage - 1) / kDiscMenuChaptersPerPage);

    // Everything inside the area every television shows.
    const QRectF safe(width * 0.08, height * 0.08, width * 0.84, height * 0.84);
    const QRectF titleBox(safe.left(), safe.top(), safe.width(), height * 0.11);
    const double gridTop = height * 0.21, gridBottom = height * 0.77;
    const double columnWidth = safe.width() / 3, rowHeight = (gridBottom - gridTop) / 2;
    const double pad = width * 0.02, captionHeight = height * 0.05;
    // The largest width that fits both the column and the row with its caption. For PAL at 4:3 the
    // column allows 184 pixels, but the row leaves 101.8 lines, so the width is 135.7.
    const double thumbWidth = std::min(columnWidth - 2 * pad, (rowHeight - captionHeight - 2 * pad) * aspect);
    const double thumbHeight = thumbWidth / aspect;
    const QRectF barBox(safe.left(), height * 0.80, safe.width(), height * 0.075);

    // The background: the album's frame, softened and dimmed, or a plain gradient without one.
    QImage backdrop(width, height, QImage::Format_RGB32);
    {
        QPainter p(&backdrop);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!menu.background.isNull()) {
            // Shrinking to about a sixth and enlarging again blurs the frame. The black layer of
            // alpha 170 then leaves a third of its brightness, so the white text stands out.
            const QImage small =
                menu.background.scaled(std::max(1, width / 6), std::max(1, height / 6),
                                       Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            DrawCovering(p, small, QRectF(0, 0, width, height));
            p.fillRect(backdrop.rect(), QColor(0, 0, 0, 170));
        } else {
            QLinearGradient g(0, 0, 0, height);
            g.setColorAt(0, QColor(24, 32, 56));
            g.setColorAt(1, QColor(6, 8, 16));
            p.fillRect(backdrop.rect(), g);
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFont titleFont = MenuFont(height * 0.065, true);
        p.setFont(titleFont);
        const QString title =
            QFontMetrics(titleFont).elidedText(menu.title, Qt::ElideRight, int(safe.width()));
        p.setPen(QColor(0, 0, 0, 180));
        p.drawText(titleBox.translated(2, 2), Qt::AlignCenter, title);
        p.setPen(Qt::white);
        p.drawText(titleBox, Qt::AlignCenter, title);
    }

    QList<DiscMenuPage> result;
    for (int page = 0; page < pages; ++page) {
        DiscMenuPage out;
        QImage drawing = backdrop;
        QPainter p(&drawing);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);

        const int first = page * kDiscMenuChaptersPerPage;
        const int count = std::min(kDiscMenuChaptersPerPage, chapters - first);
        const int rows = count > 3 ? 2 : 1;
        const QFont captionFont = MenuFont(height * 0.032, false);
        for (int i = 0; i < count; ++i) {
            // Each row is centred by its own number of thumbnails: with 5 on a page, the second
            // row has 2 and starts half a column in. A single row moves down half a row, to the
            // middle of the grid.
            const int row = i / 3, inRow = row == 0 ? std::min(count, 3) : count - 3;
            const double rowTop =
                rows == 1 ? gridTop + (gridBottom - gridTop - rowHeight) / 2 : gridTop + row * rowHeight;
            const double left =
                safe.left() + (safe.width() - inRow * columnWidth) / 2 + (i % 3) * columnWidth;
            const QRectF thumb(left + (columnWidth - thumbWidth) / 2, rowTop + pad, thumbWidth, thumbHeight);
            const DiscChapter& chapter = menu.chapters[first + i];
            p.fillRect(thumb.translated(3, 3), QColor(0, 0, 0, 120));
            if (chapter.picture.isNull())
                p.fillRect(thumb, QColor(40, 44, 52));
            else
                DrawCovering(p, chapter.picture, thumb);
            p.setPen(QPen(QColor(255, 255, 255, 220), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(thumb);
            p.setFont(captionFont);
            const QRectF caption(left + pad, thumb.bottom() + 2, columnWidth - 2 * pad, captionHeight);
            // The number is filled in before the name, so a "%1" inside a chapter's name is left
            // as it is.
            const QString text = QStringLiteral("%1  %2").arg(first + i + 1).arg(chapter.name);
            p.setPen(QColor(235, 238, 244));
            p.drawText(caption, Qt::AlignHCenter | Qt::AlignTop,
                       QFontMetrics(captionFont).elidedText(text, Qt::ElideRight, int(caption.width())));
            const double m = width * 0.01;
            DiscMenuButton button;
            button.action = DiscMenuButton::Action::Chapter;
            button.target = first + i + 1;
            button.name = QStringLiteral("c%1").arg(first + i + 1);
            // The margin, 7.2 stored columns at each side, keeps the 4-pixel outline around the
            // picture and not over it.
            button.rect = Stored(thumb.adjusted(-m, -m, m, m), xScale, height);
            out.buttons.append(button);
        }

        // The bar below: "播放全部" in the middle, page turns at the sides.
        const QFont barFont = MenuFont(height * 0.038, true);
        // Paints a bar button and records it from the same box, so picture and button list agree.
        auto pill = [&](const QRectF& box, const QString& text, DiscMenuButton::Action action, int target,
                        const QString& name) {
            p.setPen(QPen(QColor(255, 255, 255, 130), 1.5));
            p.setBrush(QColor(255, 255, 255, 45));
            p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
            p.setFont(barFont);
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, text);
            const double m = width * 0.008;
            DiscMenuButton button;
            button.action = action;
            button.target = target;
            button.name = name;
            button.rect = Stored(box.adjusted(-m, -m, m, m), xScale, height);
            out.buttons.append(button);
        };
        const double pillWidth = width * 0.26, turnWidth = width * 0.17;
        pill(QRectF(barBox.center().x() - pillWidth / 2, barBox.top(), pillWidth, barBox.height()),
             QStringLiteral("播放全部"), DiscMenuButton::Action::PlayAll, 0, QStringLiteral("all"));
        // Targets count pages from 1 while page counts from 0: on the second page, page is 1, so
        // the previous page's number is page and the next one's is page + 2.
        if (page > 0)
            pill(QRectF(barBox.left(), barBox.top(), turnWidth, barBox.height()), QStringLiteral("上一页"),
                 DiscMenuButton::Action::PreviousPage, page, QStringLiteral("prev"));
        if (page + 1 < pages)
            pill(QRectF(barBox.right() - turnWidth, barBox.top(), turnWidth, barBox.height()),
                 QStringLiteral("下一页"), DiscMenuButton::Action::NextPage, page + 2,
                 QStringLiteral("next"));
        if (pages > 1) {
            p.setFont(MenuFont(height * 0.028, false));
            p.setPen(QColor(200, 204, 212));
            p.drawText(QRectF(barBox.left(), barBox.bottom() + 4, barBox.width(), height * 0.04),
                       Qt::AlignCenter, QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
        }
        p.end();

        // Needs the complete list, pills included: a button added later would have no links to or
        // from it.
        LinkNeighbours(out.buttons);
        // Only the width changes, so lines keep their numbers and the rectangles from Stored fit
        // the scaled picture.
        out.picture = drawing.scaled(kStoredWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB32);
        out.highlight = QImage(kStoredWidth, height, QImage::Format_ARGB32);
        out.highlight.fill(Qt::transparent);
        // Copied while still empty, so each overlay gets its own outline colour alone.
        out.select = out.highlight;
        for (const DiscMenuButton& b : std::as_const(out.buttons)) {
            DrawOutline(out.highlight, b.rect, kHighlightColour);
            DrawOutline(out.select, b.rect, kSelectColour);
        }
        result.append(std::move(out));
    }
    return result;
}

} // namespace lumivex

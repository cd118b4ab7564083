#include "platform/area_fill.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// A path in the library's elements, built beside the same QPainterPath.
struct TwoPaths {
    std::vector<char> elements;
    std::vector<float> points;
    QPainterPath path;
    void moveTo(float x, float y) {
        elements.push_back(0);
        points.insert(points.end(), {x, y});
        path.moveTo(x, y);
    }
    void lineTo(float x, float y) {
        elements.push_back(1);
        points.insert(points.end(), {x, y});
        path.lineTo(x, y);
    }
    void cubicTo(float x1, float y1, float x2, float y2, float x3, float y3) {
        elements.push_back(2);
        points.insert(points.end(), {x1, y1, x2, y2, x3, y3});
        path.cubicTo(x1, y1, x2, y2, x3, y3);
    }
    void close() {
        elements.push_back(3);
        path.closeSubpath();
    }
    // A circle of four cubics, clockwise or not.
    void circle(float cx, float cy, float r, bool clockwise) {
        const float k = 0.5523f * r, s = clockwise ? 1.0f : -1.0f;
        moveTo(cx + r, cy);
        cubicTo(cx + r, cy + s * k, cx + k, cy + s * r, cx, cy + s * r);
        cubicTo(cx - k, cy + s * r, cx - r, cy + s * k, cx - r, cy);
        cubicTo(cx - r, cy - s * k, cx - k, cy - s * r, cx, cy - s * r);
        cubicTo(cx + k, cy - s * r, cx + r, cy - s * k, cx + r, cy);
        close();
    }
};

// A card with rounded corners, as the photo templates draw them.
TwoPaths roundedCard(float w, float h, float r) {
    TwoPaths p;
    const float k = 0.5523f * r;
    p.moveTo(r, 0);
    p.lineTo(w - r, 0);
    p.cubicTo(w - r + k, 0, w, r - k, w, r);
    p.lineTo(w, h - r);
    p.cubicTo(w, h - r + k, w - r + k, h, w - r, h);
    p.lineTo(r, h);
    p.cubicTo(r - k, h, 0, h - r + k, 0, h - r);
    p.lineTo(0, r);
    p.cubicTo(0, r - k, r - k, 0, r, 0);
    p.close();
    return p;
}

TwoPaths star() {
    TwoPaths p;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        const float x = float(60 + 50 * std::cos(a)), y = float(60 + 50 * std::sin(a));
        i == 0 ? p.moveTo(x, y) : p.lineTo(x, y);
    }
    p.close();
    return p;
}

TwoPaths ring(bool holeTurnsBack) {
    TwoPaths p;
    p.circle(60, 60, 50, true);
    p.circle(60, 60, 25, !holeTurnsBack);
    return p;
}

QImage background() {
    QImage image(160, 130, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x, y * 2 % 256, (x * y) % 256, 255));
    return image;
}

constexpr int kLarge = 8;

QImage averagedDown(const QImage& large) {
    QImage small(large.width() / kLarge, large.height() / kLarge, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            int sum[4] = {};
            for (int v = 0; v < kLarge; ++v)
                for (int u = 0; u < kLarge; ++u) {
                    const QRgb p = large.pixel(x * kLarge + u, y * kLarge + v);
                    sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
                }
            const int n = kLarge * kLarge;
            small.setPixel(x, y,
                           qRgba((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n,
                                 (sum[3] + n / 2) / n));
        }
    return small;
}

int largestDifference(const QImage& a, const QImage& b, const QRect& within) {
    int largest = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

TEST(AreaFill, FillsAsQPainterFillsTheSamePath) {
    struct Case {
        const char* name;
        TwoPaths path;
        QTransform transform;
        QColor colour;
        QRect clip;
        bool evenOdd = false;
        // Where an outline crosses itself, a pixel's coverage is the sum of its windings (clamped,
        // or folded for even-odd), as in Qt's and rlottie's rasterisers, so the reference is
        // QPainter at the same size; elsewhere it is the exact coverage.
        bool crossesItself = false;
    };
    const QRect all(0, 0, 160, 130);
    const QTransform turned = QTransform().translate(70, 8).rotate(23).scale(1.3, 0.9);
    const std::vector<Case> cases = {
        {"turned opaque card", roundedCard(80, 60, 3), turned, QColor(250, 245, 230), all},
        {"turned shadow card", roundedCard(80, 60, 5), turned, QColor(0, 0, 0, 77), all},
        {"upright card at fractional edges", roundedCard(90.3f, 70.6f, 2),
         QTransform::fromTranslate(20.4, 15.7), QColor(30, 140, 200), all},
        {"circle, translucent colour", ring(true), QTransform::fromTranslate(10, 3), QColor(200, 40, 90, 150),
         all},
        {"ring, hole turning back, non-zero", ring(true), QTransform(), Qt::white, all},
        {"ring, hole turning the same way, even-odd", ring(false), QTransform(), Qt::white, all, true},
        {"star, non-zero: the middle filled", star(), QTransform::fromTranslate(20, 5), Qt::yellow, all,
         false, true},
        {"star, even-odd: the middle empty", star(), QTransform::fromTranslate(20, 5), Qt::yellow, all, true,
         true},
        {"cut by the clip on every side", roundedCard(150, 120, 10),
         turned * QTransform::fromTranslate(-70, -10), QColor(10, 200, 10, 200), QRect(15, 12, 120, 90)},
        {"partly outside the picture", roundedCard(120, 90, 10), QTransform().translate(90, 70).rotate(-10),
         QColor(90, 90, 250), all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QPainter at eight times the size, averaged down: its coverage is exact to a 64th of a
        // pixel there, and its curves (flattened to a quarter pixel) to a 32nd.
        const int scale = c.crossesItself ? 1 : kLarge;
        QImage large = background().scaled(160 * scale, 130 * scale);
        {
            QPainter painter(&large);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRect(QRect(c.clip.topLeft() * scale, c.clip.size() * scale));
            painter.setTransform(c.transform * QTransform::fromScale(scale, scale));
            QPainterPath path = c.path.path;
            path.setFillRule(c.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
            painter.fillPath(path, c.colour);
        }
        const QImage expected = c.crossesItself ? large : averagedDown(large);
        QImage drawn = background();
        AreaFill fill;
        ASSERT_TRUE(
            fill.setPath(c.path.points.data(), c.path.elements.data(), c.path.elements.size(), c.transform));
        fill.fill(drawn, qPremultiply(c.colour.rgba64()).toArgb32(), c.clip, c.evenOdd);

        EXPECT_LE(largestDifference(drawn, expected, all), 3);
        // Nothing outside the clip changes.
        const QImage before = background();
        for (const QRect& outside : {QRect(0, 0, 160, c.clip.top()), QRect(0, c.clip.bottom() + 1, 160, 130),
                                     QRect(0, 0, c.clip.left(), 130), QRect(c.clip.right() + 1, 0, 160, 130)})
            EXPECT_EQ(largestDifference(drawn, before, outside & all), 0);
    }
}

TEST(AreaFill, LeavesOutWhatALaterOpaqueFillCoversWhole) {
    // A turned card over its shadow, as the photo templates draw them.
    const TwoPaths shadow = roundedCard(82, 62, 4), card = roundedCard(80, 60, 3);
    const QTransform turned = QTransform().translate(70, 8).rotate(23).scale(1.3, 0.9);
    const QRgb shadowColour = qRgba(0, 0, 0, 77), cardColour = qRgba(250, 245, 230, 255);
    AreaFill fill;
    ASSERT_TRUE(fill.setPath(card.points.data(), card.elements.data(), card.elements.size(), turned));
    AreaFill::Cover cover;
    ASSERT_TRUE(fill.coverOf(cover));
    const AreaFill::Cover* hidden[] = {&cover};

    // Draws `under` onto the background, leaving out what `covers` cover, then `over`: answers the
    // picture after each.
    auto twoLayers = [&](auto under, auto over, std::span<const AreaFill::Cover* const> covers) {
        QImage image = background();
        under(image, covers);
        const QImage first = image;
        over(image);
        return std::pair{first, image};
    };
    auto shadowFill = [&](QImage& image, std::span<const AreaFill::Cover* const> under) {
        EXPECT_TRUE(fill.setPath(shadow.points.data(), shadow.elements.data(), shadow.elements.size(),
                                 turned * QTransform::fromTranslate(-1.5, -1)));
        fill.fill(image, shadowColour, image.rect(), false, under);
    };
    auto cardFill = [&](QImage& image) {
        EXPECT_TRUE(fill.setPath(card.points.data(), card.elements.data(), card.elements.size(), turned));
        fill.fill(image, cardColour, image.rect(), false);
    };
    const auto [everyShadowPixel, expected] = twoLayers(shadowFill, cardFill, {});
    const auto [shadowLeftOut, drawn] = twoLayers(shadowFill, cardFill, hidden);
    EXPECT_EQ(drawn, expected);
    // It did leave out pixels: most of the shadow is under the card.
    int leftOut = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            leftOut += shadowLeftOut.pixel(x, y) != everyShadowPixel.pixel(x, y);
    EXPECT_GT(leftOut, 80 * 60 * 1.3 * 0.9 * 0.8);

    // A turned picture under the card is left out the same way, and a turned opaque picture
    // covers what it hides as a card does.
    QImage picture(70, 50, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 3, y * 5, (x * y) % 256));
    const QTransform placed = QTransform::fromTranslate(4, 3) * turned;
    auto pictureFill = [&](QImage& image, std::span<const AreaFill::Cover* const> under) {
        EXPECT_TRUE(fill.setRect(picture.rect(), placed));
        EXPECT_TRUE(fill.fillPicture(image, picture, placed.inverted(), 256, image.rect(), under));
    };
    const auto [wholePicture, pictureCard] = twoLayers(pictureFill, cardFill, {});
    const auto [pictureLeftOut, pictureCardDrawn] = twoLayers(pictureFill, cardFill, hidden);
    EXPECT_EQ(pictureCardDrawn, pictureCard);
    EXPECT_NE(pictureLeftOut, wholePicture);
    ASSERT_TRUE(fill.setRect(picture.rect(), placed));
    AreaFill::Cover pictureCover;
    ASSERT_TRUE(fill.coverOf(pictureCover));
    const AreaFill::Cover* underPicture[] = {&pictureCover};
    auto pictureOver = [&](QImage& image) { pictureFill(image, {}); };
    const auto [shadowUnderPictureLeftOut, shadowPictureDrawn] =
        twoLayers(shadowFill, pictureOver, underPicture);
    const auto [wholeShadow, shadowPicture] = twoLayers(shadowFill, pictureOver, {});
    EXPECT_EQ(shadowPictureDrawn, shadowPicture);
    EXPECT_NE(shadowUnderPictureLeftOut, wholeShadow); // the picture's cover did hide shadow pixels

    // Only one convex outline covers anything.
    const TwoPaths notConvex[] = {star(), ring(true)};
    for (const TwoPaths& path : notConvex) {
        ASSERT_TRUE(
            fill.setPath(path.points.data(), path.elements.data(), path.elements.size(), QTransform()));
        EXPECT_FALSE(fill.coverOf(cover));
    }
}

TEST(AreaFill, FillsATurnedPictureAsQPainterFillsItsBrush) {
    // Blocks of 3 x 3 pixels in distinct colours: a picture sampled half a pixel off shows it.
    auto blocks = [](QImage::Format format, int alpha) {
        QImage picture(60, 45, format);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int b = x / 3 * 7 + y / 3 * 13;
                picture.setPixel(x, y, qPremultiply(qRgba(b * 37 % 256, b * 91 % 256, b * 53 % 256, alpha)));
            }
        return picture;
    };
    struct Case {
        const char* name;
        QImage picture;
        QTransform transform;
        double opacity;
        QRect clip;
    };
    const QRect all(0, 0, 160, 130);
    const std::vector<Case> cases = {
        {"opaque, turned", blocks(QImage::Format_RGB32, 255),
         QTransform().translate(60, 5).rotate(31).scale(1.4, 1.2), 1.0, all},
        {"opaque, turned, faded, clipped", blocks(QImage::Format_RGB32, 255),
         QTransform().translate(50, -10).rotate(-17).scale(2.1, 2.1), 0.6, QRect(10, 20, 120, 90)},
        {"translucent, turned", blocks(QImage::Format_ARGB32_Premultiplied, 170),
         QTransform().translate(40, 30).rotate(8).scale(1.7, 1.3), 1.0, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF rect(0, 0, c.picture.width(), c.picture.height());
        // Qt repeats a brush's picture: in a border of copies of its edge pixels, the pixels whose
        // centres fall just outside take the edge, as clamping does.
        const int border = 2;
        QImage bordered(c.picture.width() + 2 * border, c.picture.height() + 2 * border, c.picture.format());
        for (int y = 0; y < bordered.height(); ++y)
            for (int x = 0; x < bordered.width(); ++x)
                bordered.setPixel(x, y,
                                  c.picture.pixel(std::clamp(x - border, 0, c.picture.width() - 1),
                                                  std::clamp(y - border, 0, c.picture.height() - 1)));
        QBrush brush(bordered);
        brush.setTransform(QTransform::fromTranslate(-border, -border));
        QImage expected = background();
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRect(c.clip);
            painter.setOpacity(c.opacity);
            painter.setTransform(c.transform);
            painter.fillRect(rect, brush);
        }
        QImage drawn = background();
        AreaFill fill;
        ASSERT_TRUE(fill.setRect(rect, c.transform));
        fill.fillPicture(drawn, c.picture, c.transform.inverted(), qRound(c.opacity * 256), c.clip);
        // As the painter draws it, from inside the border: the same pixels, where clamping would
        // show any step through the picture that strays past its edge.
        QImage fromBorder = background();
        fill.fillPicture(fromBorder, bordered,
                         (QTransform::fromTranslate(-border, -border) * c.transform).inverted(),
                         qRound(c.opacity * 256), c.clip);
        EXPECT_EQ(fromBorder, drawn);

        int apart = 0, touched = 0;
        const QImage before = background();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                touched += expected.pixel(x, y) != before.pixel(x, y);
                const int d = largestDifference(drawn, expected, QRect(x, y, 1, 1));
                apart += d > 2;
            }
        // A pixel centre within a rounding of a picture pixel's edge may take its neighbour.
        EXPECT_GT(touched, 2000);
        EXPECT_LT(apart, touched / 200) << apart << " of " << touched;
        for (const QRect& outside : {QRect(0, 0, 160, c.clip.top()), QRect(0, c.clip.bottom() + 1, 160, 130),
                                     QRect(0, 0, c.clip.left(), 130), QRect(c.clip.right() + 1, 0, 160, 130)})
            EXPECT_EQ(largestDifference(drawn, before, outside & all), 0);
    }
}

TEST(AreaFill, RefusesWhatItCannotBufferAndDrawsNothingForNoArea) {
    TwoPaths card = roundedCard(80, 60, 3);
    AreaFill fill;
    QTransform perspective;
    perspective.setMatrix(1, 0, 0.001, 0, 1, 0, 0, 0, 1);
    EXPECT_FALSE(fill.setPath(card.points.data(), card.elements.data(), card.elements.size(), perspective));
    EXPECT_FALSE(fill.setPath(card.points.data(), card.elements.data(), card.elements.size(),
                              QTransform::fromScale(1000, 1000)));
    std::vector<float> notANumber = card.points;
    notANumber[3] = std::nanf("");
    EXPECT_FALSE(fill.setPath(notANumber.data(), card.elements.data(), card.elements.size(), QTransform()));
    EXPECT_FALSE(fill.overEdgeBound()); // refused for what it is, not for its size

    // Thousands of wide curves, each flattened into a hundred lines: more edges than a fill takes.
    TwoPaths zigzag;
    zigzag.moveTo(0, 100);
    for (int i = 0; i < 3000; ++i)
        zigzag.cubicTo(float(i % 300), 0, float(i % 300) + 1, 200, float(i % 300) + 0.5f, 100);
    zigzag.close();
    EXPECT_FALSE(
        fill.setPath(zigzag.points.data(), zigzag.elements.data(), zigzag.elements.size(), QTransform()));
    EXPECT_TRUE(fill.overEdgeBound());
    EXPECT_TRUE(fill.setPath(card.points.data(), card.elements.data(), card.elements.size(), QTransform()));
    EXPECT_FALSE(fill.overEdgeBound());

    // A picture turned nearly flat: its inverse map is too large to step through.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QTransform flattened = QTransform().rotate(30).scale(40, 1e-7);
    ASSERT_TRUE(fill.setRect(QRectF(0, 0, 4, 4), flattened));
    QImage untouched = background();
    EXPECT_FALSE(fill.fillPicture(untouched, picture, flattened.inverted(), 256, untouched.rect()));
    EXPECT_EQ(untouched, background());

    TwoPaths flat; // a line out and back: no area
    flat.moveTo(10, 10);
    flat.lineTo(100, 80);
    flat.close();
    ASSERT_TRUE(fill.setPath(flat.points.data(), flat.elements.data(), flat.elements.size(), QTransform()));
    QImage drawn = background();
    fill.fill(drawn, qRgba(255, 255, 255, 255), drawn.rect(), false);
    EXPECT_EQ(drawn, background());
}

} // namespace
} // namespace lumivex::test

namespace lumivex::test {
namespace {

// The portable loops give the vector loops' pixels to the byte (the vector loops are checked
// against QPainter above): solid and translucent fills over a varied background, at widths that
// leave every remainder of four, and opaque and translucent pictures, turned, whole and faded.
TEST(AreaFill, PortableLoopsDrawTheVectorLoopsPixels) {
    QImage ground(160, 130, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < ground.height(); ++y)
        for (int x = 0; x < ground.width(); ++x)
            ground.setPixel(
                x, y, qPremultiply(qRgba(x * 3 % 256, y * 7 % 256, (x ^ y) % 256, 128 + (x + y) % 128)));
    QImage opaque(61, 43, QImage::Format_RGB32), translucent(61, 43, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x) {
            opaque.setPixel(x, y, qRgb(x * 11 % 256, y * 17 % 256, (x * y) % 256));
            translucent.setPixel(x, y, qPremultiply(qRgba(x * 5 % 256, y * 9 % 256, 90, (x * 4 + y) % 256)));
        }
    const QTransform turned = QTransform().translate(70, 4).rotate(27).scale(1.6, 1.3);
    const auto draw = [&](int k) {
        QImage drawn = ground;
        AreaFill fill;
        for (int w = 1; w <= 9; ++w) { // runs of every length around four
            TwoPaths bar = roundedCard(float(w) + 0.4f, 7.5f, 0);
            fill.setPath(bar.points.data(), bar.elements.data(), bar.elements.size(),
                         QTransform::fromTranslate(3 + 12 * w, 3 + 9 * k));
            fill.fill(drawn, k % 2 ? qRgba(200, 40, 60, 255) : qPremultiply(qRgba(30, 200, 90, 140)),
                      drawn.rect(), false);
        }
        for (const int opacity : {256, 150}) {
            fill.setRect(QRectF(0, 0, 61, 43), turned);
            fill.fillPicture(drawn, k % 2 ? translucent : opaque, turned.inverted(), opacity, drawn.rect());
            fill.setRect(QRectF(0, 0, 61, 43), QTransform::fromTranslate(5, 80));
            fill.fillPicture(drawn, opaque, QTransform::fromTranslate(-5, -80), opacity, drawn.rect());
        }
        return drawn;
    };
    ASSERT_NE(ActivePixelLoops(), PixelLoops::Portable) << "a build without vector loops checks nothing here";
    for (int k = 0; k < 4; ++k) {
        const QImage vector = draw(k);
        SetPortablePixelLoops(true);
        EXPECT_EQ(ActivePixelLoops(), PixelLoops::Portable);
        const QImage portable = draw(k);
        SetPortablePixelLoops(false);
        EXPECT_NE(vector, ground);
        EXPECT_EQ(portable, vector) << "case " << k;
    }
}

} // namespace
} // namespace lumivex::test

// The libyuv path of the frame conversion against swscale on the same pictures: the same colours
// (BT.601 limited range) at the frame size and from twice it, and letterboxing left to swscale.
#include "platform/mcl_frame_convert.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace lumivex {
namespace {

struct Yuv {
    int width, height;
    std::vector<std::uint8_t> y, u, v;
    Yuv(int w, int h)
        : width(w), height(h), y(std::size_t(w) * h), u(std::size_t(w / 2) * (h / 2)), v(u.size()) {}
    bool convert(MclFrameConverter& c, const QImage& picture, bool fourThree) {
        std::uint8_t* planes[3] = {y.data(), u.data(), v.data()};
        const int strides[3] = {width, width / 2, width / 2};
        return c.convert(picture, fourThree ? MclDisplay::FourThree : MclDisplay::Square, width, height,
                         planes, strides);
    }
};

// Detailed content: a gradient under sharp-edged shapes, so filtering differences show.
QImage Detailed(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(20, 90, 200));
    g.setColorAt(1, QColor(240, 200, 40));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 30; ++i)
        p.fillRect(QRect((i * 37) % w, (i * 23) % h, w / 12, h / 15),
                   QColor::fromHsv((i * 53) % 360, 200, 230));
    return img;
}

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += double(a[i] - b[i]) * (a[i] - b[i]);
    const double mse = sum / double(a.size());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST(MclFrameConverter, LibyuvMatchesSwscaleAtTheFrameSizeAndFromTwiceIt) {
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight;
        bool fourThree;
        double minPsnr;
    } cases[] = {
        {"frame size", 720, 576, true, 40},
        {"twice the frame", 1440, 1152, true, 33}, // box against bicubic filter
        {"square-pixel frame", 352, 288, false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fw = c.fourThree ? 720 : 352, fh = c.fourThree ? 576 : 288;
        const QImage picture = Detailed(c.pictureWidth, c.pictureHeight);
        MclFrameConverter fast, reference(false);
        Yuv a(fw, fh), b(fw, fh);
        ASSERT_TRUE(a.convert(fast, picture, c.fourThree));
        ASSERT_TRUE(b.convert(reference, picture, c.fourThree));
        EXPECT_GE(Psnr(a.y, b.y), c.minPsnr);
        EXPECT_GE(Psnr(a.u, b.u), c.minPsnr);
        EXPECT_GE(Psnr(a.v, b.v), c.minPsnr);
        // Limited range: white is 235, not 255.
        const QImage white = [&] {
            QImage w(c.pictureWidth, c.pictureHeight, QImage::Format_RGB32);
            w.fill(Qt::white);
            return w;
        }();
        ASSERT_TRUE(a.convert(fast, white, c.fourThree));
        EXPECT_NEAR(a.y[a.y.size() / 2], 235, 1);
        EXPECT_NEAR(a.u[a.u.size() / 2], 128, 1);
    }
}

TEST(MclFrameConverter, OtherShapesAreLetterboxedOnBlack) {
    MclFrameConverter c;
    Yuv out(720, 576);
    QImage wide(640, 360, QImage::Format_RGB32);
    wide.fill(Qt::white);
    ASSERT_TRUE(out.convert(c, wide, true));
    EXPECT_EQ(out.y[std::size_t(4) * 720 + 360], 16);         // bar above
    EXPECT_NEAR(out.y[std::size_t(288) * 720 + 360], 235, 1); // picture
    EXPECT_FALSE(out.convert(c, QImage(), true));
}

// A picture drawn for the frame (its size, or twice it) fills it whatever the frame shows at: a
// 16:9 disc's 720 x 576 frame drawn by the render is not a 4:3 TV picture to pillarbox again. A
// TV-size picture of another size is.
TEST(MclFrameConverter, APictureOfTheFrameFillsAWideFrame) {
    MclFrameConverter c;
    struct Case {
        QSize picture;
        std::uint8_t leftColumn; // luma at the frame's left edge
    } cases[] = {{{720, 576}, 235}, {{1440, 1152}, 235}, {{352, 288}, 16}};
    for (const Case& k : cases) {
        QImage white(k.picture, QImage::Format_RGB32);
        white.fill(Qt::white);
        std::vector<std::uint8_t> y(720 * 576), u(360 * 288), v(360 * 288);
        std::uint8_t* planes[3] = {y.data(), u.data(), v.data()};
        const int strides[3] = {720, 360, 360};
        ASSERT_TRUE(c.convert(white, MclDisplay::SixteenNine, 720, 576, planes, strides));
        EXPECT_NEAR(y[std::size_t(288) * 720 + 2], k.leftColumn, 1) << k.picture.width();
        EXPECT_NEAR(y[std::size_t(288) * 720 + 360], 235, 1) << k.picture.width();
    }
}

} // namespace
} // namespace lumivex

/*
 * Writes a noise picture to disk, lets FitMovieImages work on a movie that uses it, and compares
 * the picture embedded in the result with Qt's own resampling of the same file. The fitting runs
 * as a callback of PrepareMovieJson, so the test reads the asset back from the prepared bytes.
 * Each case overwrites the same picture file, and the expected picture is read from it before the
 * next case begins.
 */
#include "platform/movie_image_fit.h"
#include "platform/movie_json_check.h"
#include "support/lottie_fixtures.h"

#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex {
namespace {

namespace lt = test::lottie;

// Every pixel different from its neighbours, with alpha when asked.
QImage noise(QSize size, bool alpha) {
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The fixed seed makes every run use the same pixels. The multiplication below relies on
    // unsigned 32-bit wrap-around.
    quint32 state = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, alpha ? state : (state | 0xFF000000u));
        }
    return image;
}

TEST(MovieImageFit, EmbeddedPicturesDecodeToTheFittedPixels) {
    // The prepared movie carries each fitted picture as a PNG data URI that any decoder (libpng
    // checks every checksum) reads back to exactly the resampled picture, alpha included.
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QSize own, declared;
        bool alpha;
        double drawScale;
        QSize drawn;
        QImage::Format format = QImage::Format_Invalid; // of the source file; noise's own when invalid
    };
    // drawn is declared times drawScale: 200 x 150 at 2.0 gives 400 x 300. The row of 16384 pixels
    // takes 65536 bytes at four bytes each, plus PNG's filter byte, while a stored deflate block
    // holds at most 65535.
    const Case cases[] = {
        {"opaque, shrunk to its declared size", {400, 300}, {200, 150}, false, 1.0, {200, 150}},
        {"with alpha, shrunk", {300, 300}, {150, 150}, true, 1.0, {150, 150}},
        {"opaque, enlarged for a drawing twice the stage", {250, 190}, {200, 150}, false, 2.0, {400, 300}},
        {"with alpha, a row longer than a stored block", {100, 100}, {16384, 1}, true, 1.0, {16384, 1}},
        {"grey, enlarged", {130, 97}, {150, 111}, false, 1.0, {150, 111}, QImage::Format_Grayscale8},
        {"with a palette, shrunk", {161, 123}, {97, 75}, false, 1.0, {97, 75}, QImage::Format_Indexed8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage source = noise(c.own, c.alpha);
        if (c.format != QImage::Format_Invalid)
            source = source.convertToFormat(c.format);
        ASSERT_TRUE(source.save(dir.filePath("zp1.png"), "PNG"));
        const QJsonObject movie =
            lt::Movie(352, 288, 10, {lt::ImageLayer(1, "p1", 10, 0, 0)},
                      {lt::ImageAsset("p1", "zp1.png", c.declared.width(), c.declared.height())});
        // The callback changes the parsed movie through its reference, and the returned bytes
        // carry those changes.
        const Result<QByteArray> prepared = PrepareMovieJson(
            lt::Bytes(movie),
            [&](QJsonObject& m, MoviePictures& pictures) {
                FitMovieImages(m, dir.path(), c.drawScale, pictures);
            },
            dir.path());
        ASSERT_TRUE(prepared) << prepared.detail().toStdString();
        const QJsonObject out = QJsonDocument::fromJson(*prepared).object();
        ASSERT_FALSE(out.isEmpty());
        const QJsonObject asset = out["assets"].toArray().at(0).toObject();
        const QString p = asset["p"].toString();
        const QString prefix = QStringLiteral("data:image/png;base64,");
        ASSERT_TRUE(p.startsWith(prefix)) << p.left(40).toStdString();
        EXPECT_EQ(asset["e"].toInt(), 1);
        EXPECT_EQ(asset["u"].toString(), QString());
        // The asset now states the drawn size instead of the one it was declared with.
        EXPECT_EQ(QSize(asset["w"].toInt(), asset["h"].toInt()), c.drawn);

        const QImage embedded =
            QImage::fromData(QByteArray::fromBase64(p.mid(prefix.size()).toLatin1()), "PNG");
        ASSERT_FALSE(embedded.isNull());
        // Qt resamples a palette picture with an alpha channel, opaque as it is.
        EXPECT_EQ(embedded.hasAlphaChannel(), c.alpha || c.format == QImage::Format_Indexed8);
        // What the fitting reads for that size, as Qt resamples it.
        QImageReader reader(dir.filePath("zp1.png"));
        reader.setScaledSize(c.drawn);
        QImage expected = reader.read();
        // A reader may return another size than the one asked for. The aspect ratio must be
        // ignored: keeping it would turn 100 x 100 into 1 x 1 for the 16384 x 1 case.
        if (expected.size() != c.drawn)
            expected = expected.scaled(c.drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Both go to one format without premultiplied alpha, so that pixel() values compare
        // whatever format each decoder chose.
        const QImage a = embedded.convertToFormat(QImage::Format_ARGB32);
        const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(a.size(), b.size());
        // Differences are counted and checked once, so a bad 400 x 300 picture gives one failure,
        // not up to 120000.
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
} // namespace lumivex

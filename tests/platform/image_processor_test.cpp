/*
 * Checks how ImageProcessor measures, fits, decodes, resamples, saves and composes pictures, using
 * small ones generated in memory and, where a file is needed, written to a folder that lasts for
 * one test. Most sources are half red and half blue, so the average colour around a point in each
 * half shows whether a result is upright and in place. Colours are compared with a tolerance
 * because JPEG and scaling change them slightly. Failures are checked by the kind of error and, in
 * places, by its path and detail.
 */
#include "platform/image_processor.h"
#include "support/temp_drive.h"
#include "support/test_photos.h"

#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

const QColor kRed(220, 30, 30), kBlue(30, 30, 220);

class ImageProcessorTest : public ::testing::Test {
  protected:
    QString write(const QString& name, const QByteArray& bytes) {
        return TempDrive::writeFile(dir.filePath(name), bytes);
    }
    // Created with the fixture and removed along with its contents when the fixture is destroyed,
    // so tests can reuse file names without meeting each other's files.
    QTemporaryDir dir;
};

} // namespace

// The tighter side sets the scale and the other side is rounded to the nearest pixel. For 704 x
// 528 in 425 x 361 the width decides: 528 * 425 / 704 = 318.75, which gives 319. For 6000 x 10 in
// 57 x 47 the height would be 0.095 and round to nothing, so it is raised to 1.
TEST(ImageProcessorFit, ShrinksKeepingProportionsAndNeverEnlarges) {
    struct Case {
        QSize picture, box, expected;
    } cases[] = {
        {{4000, 3000}, {704, 576}, {704, 528}}, {{3000, 4000}, {704, 576}, {432, 576}},
        {{200, 150}, {425, 361}, {200, 150}}, // small pictures keep their size
        {{704, 528}, {425, 361}, {425, 319}},   {{3000, 4000}, {57, 47}, {35, 47}},
        {{6000, 10}, {57, 47}, {57, 1}}, // never below one pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageProcessor::FitInside(c.picture, c.box), c.expected)
            << c.picture.width() << "x" << c.picture.height();
}

TEST_F(ImageProcessorTest, MeasuresPixelSizeResolutionAndDisplayedSize) {
    QImage image = TwoColourPicture({640, 480}, kRed, kBlue);
    // Resolution is held per metre and expected per inch: 11811 * 0.0254 = 299.9994 and 7874 *
    // 0.0254 = 199.9996. The results have to be rounded, since cutting them off would give 299 and
    // 199. The two axes differ so that swapping them shows.
    image.setDotsPerMeterX(11811); // 300 dpi
    image.setDotsPerMeterY(7874);  // 200 dpi
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"photo.jpg", JpegBytes(image)}, {"photo.png", PngBytes(image)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageProcessor processor(57, 47);
        ASSERT_TRUE(processor.load(write(c.name, c.bytes)));
        EXPECT_EQ(processor.pixelWidth(), 640);
        EXPECT_EQ(processor.pixelHeight(), 480);
        EXPECT_EQ(processor.displayedWidth(), 640); // before fitting
        // Fitting changes the displayed size only. The width decides here: 480 * 57 / 640 = 42.75,
        // so the height becomes 43. The resolution checked below is still that of the file.
        processor.fit();
        EXPECT_EQ(processor.displayedWidth(), 57);
        EXPECT_EQ(processor.displayedHeight(), 43);
        const Result<QImage> decoded = processor.displayedPicture();
        ASSERT_TRUE(decoded) << decoded.detail().toStdString();
        const QImage& shown = *decoded;
        EXPECT_EQ(shown.size(), QSize(57, 43));
        EXPECT_EQ(processor.horizontalResolution(), 300);
        EXPECT_EQ(processor.verticalResolution(), 200);
        // The colours meet near x = 28 in the fitted picture, so 5 and 50 lie well inside the two
        // halves.
        EXPECT_TRUE(Near(AverageColour(shown, {5, 20}), kRed));
        EXPECT_TRUE(Near(AverageColour(shown, {50, 20}), kBlue));
    }
}

TEST_F(ImageProcessorTest, ReadsPhotosAsCamerasAndPhonesWriteThem) {
    // Stored sideways (red left, blue right) with EXIF orientation 6: upright it is
    // portrait with red on top.
    const QImage sideways = TwoColourPicture({400, 200}, kRed, kBlue);
    // Rows 0 to 99 are red and the rest stay transparent. Fitted to 57 x 38 the edge falls at row
    // 19, between the sampled rows 8 and 32, and the lower sample must come out with no alpha
    // instead of being filled with a colour.
    QImage alpha(300, 200, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            alpha.setPixelColor(x, y, kRed);
    QImage deep = TwoColourPicture({300, 200}, kRed, kBlue, false).convertToFormat(QImage::Format_RGBA64);

    struct Case {
        const char* name;
        QByteArray bytes;
        QSize upright;
        QPoint redAt, otherAt; // in the 57 x 47 fitted picture
        QColor other;
    } cases[] = {
        {"rotated.jpg", WithExifOrientation(JpegBytes(sideways), 6), {200, 400}, {12, 8}, {12, 40}, kBlue},
        {"progressive.jpg",
         JpegBytes(TwoColourPicture({300, 200}, kRed, kBlue, false), 90, true),
         {300, 200},
         {28, 8},
         {28, 32},
         kBlue},
        {"alpha.png", PngBytes(alpha), {300, 200}, {28, 8}, {28, 32}, QColor(0, 0, 0, 0)},
        {"deep.png", PngBytes(deep), {300, 200}, {28, 8}, {28, 32}, kBlue},
    };
    // One processor serves all the cases, so each load also has to replace the picture and the
    // fitted size left by the case before.
    ImageProcessor processor(57, 47);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.bytes);
        ASSERT_TRUE(processor.load(path));
        EXPECT_EQ(QSize(processor.pixelWidth(), processor.pixelHeight()), c.upright);
        processor.fit();
        const Result<QImage> decoded = processor.displayedPicture();
        ASSERT_TRUE(decoded) << decoded.detail().toStdString();
        const QImage& shown = *decoded;
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.size(), ImageProcessor::FitInside(c.upright, {57, 47}));
        EXPECT_TRUE(Near(AverageColour(shown, c.redAt), kRed))
            << AverageColour(shown, c.redAt).name().toStdString();
        const QColor other = AverageColour(shown, c.otherAt);
        EXPECT_TRUE(Near(other, c.other)) << other.name(QColor::HexArgb).toStdString();
        // The whole picture, too, is upright.
        EXPECT_EQ(ImageProcessor::Decode(path)->size(), c.upright);
    }
    // Four channels of 16 bits make a depth of 64; a decoder that reduced the picture to 8 bits a
    // channel would give 32.
    EXPECT_EQ(ImageProcessor::Decode(write("deep2.png", PngBytes(deep)))->depth(), 64); // 16 bits kept
}

// A file that can be read but holds no picture is a Format error, even when it is empty or is a
// JPEG cut off after 20 bytes. Only the path that was never written gives Read. Loading, opening
// for resampling and decoding must each refuse all four.
TEST_F(ImageProcessorTest, RefusesFilesThatAreNotPictures) {
    const QByteArray jpeg = JpegBytes(TwoColourPicture({64, 64}, kRed, kBlue));
    const struct Case {
        QString path;
        Error::Kind kind;
    } cases[] = {
        {write("text.jpg", "this is not a picture"), Error::Kind::Format},
        {write("cut.jpg", jpeg.left(20)), Error::Kind::Format},
        {write("empty.png", ""), Error::Kind::Format},
        {dir.filePath("missing.jpg"), Error::Kind::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ImageProcessor processor(57, 47);
        const Result<void> loaded = processor.load(c.path);
        ASSERT_FALSE(loaded);
        EXPECT_FALSE(loaded.detail().isEmpty());
        EXPECT_EQ(loaded.error().kind, c.kind) << loaded.detail().toStdString();
        EXPECT_EQ(loaded.error().path, c.path);
        // A failed load leaves no picture to show, and asking for one returns a failure too.
        EXPECT_FALSE(processor.displayedPicture());
        const Result<void> opened = processor.openResampleSource(c.path);
        EXPECT_FALSE(opened);
        const Result<QImage> decoded = ImageProcessor::Decode(c.path);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().kind, c.kind) << decoded.detail().toStdString();
    }
}

TEST_F(ImageProcessorTest, WritesTheResampledSourceUnderItsOwnFileName) {
    const QString photo = write("Holiday.JPG", JpegBytes(TwoColourPicture({800, 600}, kRed, kBlue)));
    const QString out = dir.filePath("out");
    // The target folder is made here, so the test does not depend on writeResampled creating it.
    QDir().mkpath(out);
    ImageProcessor processor;
    ASSERT_TRUE(processor.openResampleSource(photo));
    const Result<QString> written = processor.writeResampled(out, 80, 60);
    ASSERT_TRUE(written) << written.detail().toStdString();
    // The source's name is kept as it stands, capital letters of the extension included.
    EXPECT_EQ(*written, out + "/Holiday.JPG");
    QImageReader reader(*written);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(80, 60));
}

// The file names are crossed on purpose: saveJpeg writes slot.png and savePng writes slot.jpg. The
// method called decides the format, so the checks look at the bytes and not at the name.
TEST_F(ImageProcessorTest, SavesJpegAtTheSetQualityWhateverTheExtensionAndPng) {
    ImageProcessor processor;
    processor.setPicture(TwoColourPicture({120, 90}, kRed, kBlue));
    processor.setJpegQuality(100);
    const QString jpeg = dir.filePath("slot.png");
    ASSERT_TRUE(processor.saveJpeg(jpeg));
    const QByteArray bytes = ReadAll(jpeg);
    EXPECT_TRUE(JpegHasQuality100Tables(bytes));
    processor.setJpegQuality(50);
    // Saves again without another setPicture, so the first save must leave the picture in place,
    // and the new quality must apply to it.
    ASSERT_TRUE(processor.saveJpeg(dir.filePath("low.jpg")));
    EXPECT_FALSE(JpegHasQuality100Tables(ReadAll(dir.filePath("low.jpg"))));

    const QString png = dir.filePath("slot.jpg");
    ASSERT_TRUE(processor.savePng(png));
    EXPECT_TRUE(ReadAll(png).startsWith("\x89PNG"));
    EXPECT_EQ(QImage(png).size(), QSize(120, 90));

    // The parent folders do not exist, and saveJpeg is expected to fail with the path it was
    // given, not to create them.
    const QString nowhere = dir.filePath("no/such/folder/slot.jpg");
    const Result<void> unwritable = processor.saveJpeg(nowhere);
    ASSERT_FALSE(unwritable);
    EXPECT_EQ(unwritable.error().kind, Error::Kind::Write);
    EXPECT_EQ(unwritable.error().path, nowhere);
}

// The canvas has the size of the processor's box, so fitting leaves it at one to one and the
// rectangle's coordinates are canvas pixels. The photo fills x 10 to 109 and y 20 to 69. Its shape
// is 2:1 like the rectangle's, and its colours meet at x = 60, between the samples at 30 and 90.
TEST_F(ImageProcessorTest, DrawsAFileOntoTheLoadedPictureInARectangle) {
    QImage canvas(200, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    const QString canvasPath = write("canvas.png", PngBytes(canvas));
    const QString photo = write("photo.jpg", JpegBytes(TwoColourPicture({400, 200}, kRed, kBlue)));

    ImageProcessor processor(200, 100);
    ASSERT_TRUE(processor.load(canvasPath));
    processor.fit();
    ASSERT_TRUE(processor.drawFile(photo, 10, 20, 100, 50, 50));
    // Saved as PNG because JPEG has no alpha, and the check outside the rectangle needs the canvas
    // to be still transparent there.
    const QString out = dir.filePath("composed.png");
    ASSERT_TRUE(processor.savePng(out));
    const QImage result(out);
    ASSERT_EQ(result.size(), QSize(200, 100));
    EXPECT_TRUE(Near(AverageColour(result, {30, 45}), kRed));
    EXPECT_TRUE(Near(AverageColour(result, {90, 45}), kBlue));
    EXPECT_EQ(result.pixelColor(150, 80).alpha(), 0); // outside the rectangle the canvas stays
    const Result<void> missing = processor.drawFile(dir.filePath("missing.jpg"), 0, 0, 10, 10);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Error::Kind::Read);
    // The wording itself is compared, so changing this message means changing the test with it.
    EXPECT_EQ(missing.detail(), QStringLiteral("不是普通文件"));
}

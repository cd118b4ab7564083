// Photos at the edges: large genuine pictures are taken, pictures that only claim to be large are
// not, a picture whose data ends early is named, and only regular files are read.
#include "photos/photo_import.h"
#include "photos/photo_messages.h"
#include "platform/image_processor.h"
#include "tests/photos/photo_test_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <sys/stat.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

using PhotoLimits = PhotoFixture;

// Returns the path, or an empty string if writing failed. The caller checks for that, because an
// ASSERT needs a function returning void.
QString WritePicture(const QString& path, const QImage& image, const char* format) {
    QImageWriter writer(path, format);
    if (!writer.write(image))
        return {};
    return path;
}

TEST_F(PhotoLimits, LargeGenuinePhotosAreImported) {
    addTemplate({"zp1.png:png:320:240"});
    // At 8 bytes a pixel this takes 192 MB decoded, and the 7000 x 6000 picture at 4 bytes takes
    // 168 MB. Limits on picture memory have to leave room for both.
    QImage deep(6000, 4000, QImage::Format_RGBA64);
    deep.fill(QColor(30, 140, 200));
    QImage wide(7000, 6000, QImage::Format_RGB32);
    wide.fill(QColor(200, 140, 30));
    QImage tiff(3000, 2000, QImage::Format_RGBA64);
    tiff.fill(QColor(90, 200, 60));
    const QString dir = drive.drive() + QStringLiteral("/photos/");
    // The writer does not create folders, so this one must exist before the first picture is
    // saved.
    QDir().mkpath(dir);
    const QStringList files{WritePicture(dir + "deep.png", deep, "png"),
                            WritePicture(dir + "wide.png", wide, "png"),
                            WritePicture(dir + "deep.tif", tiff, "tiff")};
    // Frees about 408 MB before the import decodes the same pictures again.
    deep = wide = tiff = QImage();
    for (const QString& f : files)
        ASSERT_FALSE(f.isEmpty());
    // Guards the test itself: had the writer reduced the TIFF to 8 bits, the import would pass
    // without meeting a deep picture.
    ASSERT_EQ(QImageReader(files[2]).imageFormat(), QImage::Format_RGBA64); // really 16 bits a channel
    const PhotoImportResult r = ImportPhotos(project, files, host);
    EXPECT_EQ(r.imported, 3);
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.value(0).text.toStdString();
    ASSERT_EQ(project.daoruzhaopian_suiListView.count(), 3);
    EXPECT_EQ(project.daoruzhaopian_suiListView.subItem(1, 1), "7000");
    EXPECT_EQ(project.daoruzhaopian_suiListView.subItem(1, 2), "6000");
    EXPECT_TRUE(QFileInfo::exists(thumb(1, ".png")));
    EXPECT_TRUE(QFileInfo::exists(thumb(3, ".tif")));
    // The slot got its picture.
    EXPECT_EQ(slotColumn(5), QStringList({"1"}));
    EXPECT_FALSE(QImage(slotFile(1, "zp1.png")).isNull());
}

// Two outcomes are kept apart. A picture that decodes in part is imported with a message, while
// one that cannot be used is skipped with a message. Both appear in file order, and the good photo
// adds none.
TEST_F(PhotoLimits, PicturesThatAreNotWhatTheyClaimAreNamed) {
    addTemplate({"zp1.jpg:jpg:320:240"});
    // A JPEG whose data ends early: used as far as it decodes, and said so.
    const QByteArray whole = JpegBytes(TwoColourPicture({800, 600}, Qt::red, Qt::blue));
    // Keeping 60 percent of the bytes leaves the header whole, so the size can be read while the
    // picture data stops early.
    const QString truncated = photo("cut.jpg", whole.left(whole.size() * 6 / 10));
    const QString good = jpegPhoto("good.jpg");
    // A small file that claims 30000 x 30000 pixels, and a named pipe.
    const QString bomb = photo("bomb.png", ClaimingPng(30000, 30000));
    const QString pipe = drive.drive() + QStringLiteral("/photos/pipe.jpg");
    // Opening a pipe for reading normally waits until someone writes to it, so the file type has
    // to be checked first or the import would hang. Mode 0600 lets the owner read it, which rules
    // out permissions as the reason for refusal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    EXPECT_TRUE(ImageProcessor::PictureDataComplete(good));
    EXPECT_FALSE(ImageProcessor::PictureDataComplete(truncated));
    // Importing without fitting keeps messages about slots out of the list compared below.
    const PhotoImportResult r = ImportPhotoFiles(project, {truncated, good, bomb, pipe}, host);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.skipped, QStringList({bomb, pipe}));
    QStringList texts;
    for (const auto& m : host.messages)
        texts << m.text;
    EXPECT_EQ(texts, QStringList({photo_text::IncompletePhoto(truncated), photo_text::UnreadablePhoto(bomb),
                                  photo_text::UnreadablePhoto(pipe)}));
    // The same causes seen one level down: the oversized picture is an error of format, the pipe
    // an error of reading. One processor serves both loads, so a failed load must not spoil the
    // next.
    ImageProcessor p;
    const Result<void> huge = p.load(bomb);
    ASSERT_FALSE(huge);
    EXPECT_TRUE(huge.detail().contains(QStringLiteral("超过了"))) << huge.detail().toStdString();
    EXPECT_EQ(huge.error().kind, Error::Kind::Format);
    const Result<void> fifo = p.load(pipe);
    ASSERT_FALSE(fifo);
    EXPECT_EQ(fifo.detail(), QStringLiteral("不是普通文件"));
    EXPECT_EQ(fifo.error().kind, Error::Kind::Read);
}

} // namespace

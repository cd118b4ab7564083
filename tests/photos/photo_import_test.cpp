/*
 * Checks what importing photos leaves behind: a row in each of the two photo lists, a numbered
 * thumbnail on disk, messages and progress. Photos are numbered from 1 in the order they are
 * accepted, and that number ties the list row (number less one) to the thumbnail file, the strip
 * and the enlarged view. Most templates here have no slots, so the import's fitting step has
 * nothing to do and the results come from the import alone.
 */
#include "photos/photo_import.h"
#include "photos/photo_thumbnails.h"
#include "platform/image_processor.h"
#include "tests/photos/photo_test_fixture.h"

#include <QFileInfo>
#include <QImageReader>

using namespace lumivex;
using namespace lumivex::test;

using PhotoImport = PhotoFixture;

// The extension is kept as written, so Camera.JPG becomes pic3.JPG, and later lookups have to find
// thumbnails in either case.
TEST_F(PhotoImport, ThreePhotosGetNumberedThumbnailsWithTheirOwnExtensionsAndRowsInBothLists) {
    addTemplate({});
    QImage dense = TwoColourPicture({640, 480}, Qt::red, Qt::blue);
    // 11811 dots per metre is 300 dots per inch (11811 * 0.0254 = 299.9994), the value the list is
    // expected to show.
    dense.setDotsPerMeterX(11811);
    dense.setDotsPerMeterY(11811);
    const QStringList files{photo("beach.jpg", JpegBytes(dense)), pngPhoto("logo.png", {200, 400}),
                            jpegPhoto("Camera.JPG", {1200, 900})};
    const PhotoImportResult result = ImportPhotos(project, files, host);
    EXPECT_EQ(result.imported, 3);
    EXPECT_TRUE(host.messages.isEmpty());

    const QStringList expected[] = {
        {"beach", "jpg", "640", "480", "300", "300", files[0]},
        {"logo", "png", "200", "400", "96", "96", files[1]},
        {"Camera", "JPG", "1200", "900", "96", "96", files[2]},
    };
    for (const TextTable* list : {&project.form3.suiListView1, &project.daoruzhaopian_suiListView}) {
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < 3; ++i) {
            // A row starts with the caption, so sub-item n is row entry n + 1: sub-items 1 and 2
            // are width and height, 3 and 4 the resolution, 5 the path.
            EXPECT_EQ(list->row(i).mid(0, 3), expected[i].mid(0, 3));
            EXPECT_EQ(list->subItem(i, 5), files[i]);
            // Resolution: 300 stored; the others carry none and read as the default.
            if (i == 0) {
                EXPECT_EQ(list->subItem(i, 3), "300");
            }
            EXPECT_EQ(list->subItem(i, 3).toInt(), list->subItem(i, 4).toInt());
        }
    }
    // The last imported row ends up selected.
    EXPECT_EQ(project.form3.suiListView1.selected(), 2);
    EXPECT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.png", "pic3.JPG"}));

    struct Thumb {
        QString path;
        QByteArray format;
        // Thumbnails keep the photo's proportions, at most 57 wide and 47 high here: 640 x 480
        // gives 57 * 480 / 640 = 42.75, rounded to 43, and 200 x 400 gives 23.5, rounded to 24.
        QSize size;
    } thumbs[] = {{thumb(1, ".jpg"), "jpeg", {57, 43}},
                  {thumb(2, ".png"), "png", {24, 47}},
                  {thumb(3, ".JPG"), "jpeg", {57, 43}}};
    for (const Thumb& t : thumbs) {
        QImageReader reader(t.path);
        EXPECT_EQ(reader.format(), t.format) << t.path.toStdString();
        EXPECT_EQ(reader.size(), t.size) << t.path.toStdString();
    }

    // The strip shows the thumbnails of both types (the extension in any case); the popup likewise.
    const auto strip = LoadStripPictures(project);
    EXPECT_EQ(strip[0].size(), QSize(57, 43));
    EXPECT_EQ(strip[1].size(), QSize(24, 47));
    EXPECT_EQ(strip[2].size(), QSize(57, 43));
    EXPECT_TRUE(strip[3].isNull());
    // Photo numbers count from 1 here; one past the last photo gives no value instead of an error.
    EXPECT_FALSE(EnlargedPhotoFor(project, 4).has_value());
    for (int k : {2, 3}) {
        const auto enlarged = EnlargedPhotoFor(project, k);
        ASSERT_TRUE(enlarged.has_value()) << k;
        EXPECT_EQ(enlarged->name, project.form3.suiListView1.caption(k - 1));
        EXPECT_EQ(enlarged->path, files[k - 1]);
    }
    EXPECT_EQ(EnlargedPhotoFor(project, 3)->name, "Camera");

    RebuildPhotoSummary(project);
    ASSERT_EQ(project.form1.suiListView2.count(), 3);
    EXPECT_EQ(project.form1.suiListView2.row(2), (QStringList{"Camera", "JPG"}));
}

// The source's file name equals a thumbnail already in use. Numbering must come from the photo's
// place in the list: the new file becomes pic2.jpg, and its own name survives just as the caption.
// Different colours and shapes make a mix-up of the two visible.
TEST_F(PhotoImport, APhotoNamedLikeAnExistingThumbnailLeavesThatThumbnailIntact) {
    addTemplate({});
    ImportPhotos(project, {jpegPhoto("first.jpg", {400, 300}, Qt::red, Qt::red)}, host);
    const QByteArray before = ReadAll(thumb(1, ".jpg"));
    ASSERT_FALSE(before.isEmpty());

    ImportPhotos(project, {jpegPhoto("pic1.jpg", {300, 400}, Qt::blue, Qt::blue)}, host);
    EXPECT_EQ(ReadAll(thumb(1, ".jpg")), before);
    const QImage second(thumb(2, ".jpg"));
    EXPECT_EQ(second.size(), QSize(35, 47));
    EXPECT_TRUE(Near(AverageColour(second, {17, 23}), Qt::blue));
    EXPECT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.jpg"})); // no scratch copy left
    EXPECT_EQ(project.daoruzhaopian_suiListView.caption(1), "pic1");
}

// Three kinds of failure lie between two good files: a damaged JPEG, text with a picture's
// extension, and a missing file. Each gives one message and no row, and the run goes on. Skipped
// files use up no number, so b.jpg becomes photo 2.
TEST_F(PhotoImport, AFileThatIsNotAPictureIsReportedAndSkippedBeforeAnyRow) {
    addTemplate({});
    const QString bad = photo("broken.jpg", QByteArray("\xff\xd8\xff\xe0 garbage"));
    const QString text = photo("notes.png", "just text");
    const QString missing = drive.drive() + "/photos/missing.jpg";
    const QStringList files{jpegPhoto("a.jpg"), bad, text, missing, jpegPhoto("b.jpg")};
    const PhotoImportResult result = ImportPhotos(project, files, host);

    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.skipped, (QStringList{bad, text, missing}));
    ASSERT_EQ(host.messages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host.messages[i].caption, "导入照片");
        EXPECT_TRUE(host.messages[i].text.contains(result.skipped[i]));
        EXPECT_EQ(host.messages[i].buttons, QStringList{"确定"});
    }
    EXPECT_EQ(project.daoruzhaopian_suiListView.count(), 2);
    EXPECT_EQ(project.form3.suiListView1.count(), 2);
    EXPECT_EQ(project.daoruzhaopian_suiListView.caption(1), "b");
    EXPECT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.jpg"}));
    // Skipped files count as progress too, so the bar still reaches its end.
    EXPECT_EQ(host.maximum, 5);
    EXPECT_EQ(host.progress(), 5);
}

TEST_F(PhotoImport, NoTemplateRefusesAndPendingTypeFlagsAreReportedOnce) {
    EXPECT_FALSE(CanImportPhotos(project, host));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text, "没有找到模板，导入模板后再导入");
    addTemplate({});
    EXPECT_TRUE(CanImportPhotos(project, host));

    project.missingJpgPhotoFlag = project.missingPngPhotoFlag = true;
    ReportMissingPhotoTypes(project, host);
    // The first call reports both types, JPG first, and clears the flags; the second must stay
    // silent. With the refusal above that makes three messages.
    ReportMissingPhotoTypes(project, host);
    ASSERT_EQ(host.messages.size(), 3);
    EXPECT_EQ(host.messages[1].text, "至少导入一个 JPG 格式的照片");
    EXPECT_EQ(host.messages[2].text, "至少导入一个 PNG 格式的照片");
    EXPECT_EQ(host.messages[2].caption, "导入照片");
}

/*
 * Checks how photos are matched to template slots and turned into slot pictures. The first three
 * tests work on sizes alone: the crop frame as shown, the same crop in pixels of the working copy,
 * and the share of the photo that is kept. The others run generated photos through import and
 * fitting, then read back slot column 4 (number of the assigned photo, 0 for none), column 5 (1
 * once fitted) and the files on disk. Within a test the project and host keep their state between
 * calls, so later expectations build on earlier runs.
 */
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "tests/photos/photo_test_fixture.h"

#include <QImageReader>

using namespace lumivex;
using namespace lumivex::test;

// The width rule takes the photo's width less 10 and derives the height, rounding down: 200 gives
// 190, and 190 * 300 / 400 = 142. If that height does not fit, the height rule starts from the
// other side: 319 - 10 = 309 and 309 * 200 / 400 = 154. For 425 x 100 the width rule would need
// 311 rows, so the height rule gives 90 and 120. A photo of 5 x 5 has no room left after the
// margin and yields an empty frame, not a negative one.
TEST(CropFrame, SlotSizeWhenThePhotoIsLargerElseTheLargestSlotShapedFrameTenPixelsInside) {
    struct Case {
        int jw, jh, sw, sh;
        QSize expected;
    } cases[] = {
        {200, 150, 400, 300, {190, 142}}, // narrower than the slot: width rule
        {425, 319, 400, 300, {400, 300}}, // larger: exactly the slot
        {425, 319, 200, 400, {154, 309}}, // lower than the slot: height rule
        {425, 100, 400, 300, {120, 90}},  // wide enough but too low: height rule after the width rule
        {300, 300, 400, 100, {290, 72}},  {5, 5, 400, 300, {0, 0}}, // nothing left inside the photo
    };
    for (const Case& c : cases)
        EXPECT_EQ(CropFrame(c.jw, c.jh, c.sw, c.sh), c.expected)
            << c.jw << "x" << c.jh << " slot " << c.sw << "x" << c.sh;
}

// The sizes are scaled from the crop view to the copy by 704 / 425, so a 400 x 300 frame becomes
// 662 x 496. Offsets then follow in canvas pixels, rounded down: (704 - 662) / 2 = 21 from the
// left and (597 - 496) / 6 = 16 from the top. The photo follows the same rule, (597 - 528) / 6 =
// 11.
TEST(CropGeometry, CropIsCentredAndASixthOfTheFreeHeightFromTheTop) {
    // A 704 x 528 copy shows at 425 x 319 in the crop view; slot 400 x 300.
    const CropGeometry g = ComputeCrop({704, 528}, {425, 319}, {400, 300});
    EXPECT_EQ(g.canvas, QSize(704, 597));
    EXPECT_EQ(g.photoAt, QPoint(0, 11));
    EXPECT_EQ(g.crop, QRect(21, 16, 662, 496));
    // A small copy shown at its own size: canvas = crop view.
    const CropGeometry s = ComputeCrop({200, 150}, {200, 150}, {190, 142});
    // Scale 1 here: the photo sits at (425 - 200) / 2 = 112 and (361 - 150) / 6 = 35, the crop at
    // 117 and 36. The crop therefore begins 5 pixels inside the photo's left edge but just 1 below
    // its top.
    EXPECT_EQ(s.canvas, QSize(425, 361));
    EXPECT_EQ(s.photoAt, QPoint(112, 35));
    EXPECT_EQ(s.crop, QRect(117, 36, 190, 142));
}

// The share kept is the crop's side divided by the photo's side at the same scale. A 4:3 photo
// shows 425 wide, so a slot 400 wide keeps 400 / 425 = 0.94 and one 176 wide keeps 0.41. The 3:4
// photo in a 4:3 slot shows at about 270 x 361; its 260 x 195 frame keeps 0.96 of the width but
// 0.54 of the height.
TEST(PredictJpgSlotCrop, LargeSlotsKeepThePhotoWholeSmallOnesABand) {
    struct Case {
        QSize photo, slot;
        double width, height; // the share kept, to a percent
    } cases[] = {
        {{4000, 3000}, {400, 300}, 0.94, 0.94}, // the documented 4:3 size
        {{3000, 4000}, {255, 340}, 0.94, 0.94}, // and 3:4
        {{4000, 3000}, {420, 315}, 0.99, 0.99}, // the largest that still fits
        {{4000, 3000}, {176, 132}, 0.41, 0.41}, // the old sample slots: a band of sky
        {{3000, 4000}, {400, 300}, 0.96, 0.54}, // another shape keeps one side whole
        {{640, 480}, {400, 300}, 0.94, 0.94},   // a small photo the same
    };
    for (const Case& c : cases) {
        const SlotCrop crop = PredictJpgSlotCrop(c.photo, c.slot);
        EXPECT_NEAR(crop.keptWidth, c.width, 0.01) << c.photo.width() << "x" << c.photo.height() << " in "
                                                   << c.slot.width() << "x" << c.slot.height();
        EXPECT_NEAR(crop.keptHeight, c.height, 0.01) << c.photo.width() << "x" << c.photo.height() << " in "
                                                     << c.slot.width() << "x" << c.slot.height();
    }
}

using PhotoFitting = PhotoFixture;

// Slots take the photos of their type in turn, and the place in that turn outlasts a run. Five
// photos and three slots use photos 1 to 3; the next template goes on with 4 and 5 and then wraps
// to 1. A restart at photo 1 would show as 1, 2, 3 in the second half of column 4.
TEST_F(PhotoFitting, RoundRobinContinuesIntoATemplateImportedLater) {
    addTemplate({"a1.jpg:jpg:400:300", "a2.jpg:jpg:400:300", "a3.jpg:jpg:400:300"});
    QStringList files;
    for (int i = 1; i <= 5; ++i)
        files.append(jpegPhoto(QStringLiteral("p%1.jpg").arg(i)));
    ImportPhotos(project, files, host);
    EXPECT_EQ(slotColumn(4), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(slotColumn(5), (QStringList{"1", "1", "1"}));
    // Progress counts one step per photo imported and one per slot fitted.
    EXPECT_EQ(host.maximum, 5 + 3);
    EXPECT_EQ(host.progress(), 8);

    // A second template, as the template import hands it over when photos exist.
    addTemplate({"b1.jpg:JPG:400:300", "b2.jpg:jpg:400:300", "b3.jpg:jpg:400:300"});
    // Called without an import, so the five photos stay as they are and just the three new slots
    // are filled. The slot type "JPG" in capitals counts as jpg.
    AssignAndFitPhotos(project, host);
    EXPECT_EQ(slotColumn(4), (QStringList{"1", "2", "3", "4", "5", "1"}));
    EXPECT_EQ(slotColumn(5), QStringList(6, "1"));
    for (const QString name : {"b1.jpg", "b2.jpg", "b3.jpg"})
        EXPECT_TRUE(QFileInfo::exists(slotFile(2, name))) << name.toStdString();
    EXPECT_TRUE(host.messages.isEmpty());
}

// A slot type without a photo stops the whole assignment, not just the slots of that type. In the
// second case s1.jpg could take the JPG photo, yet it stays at 0 as well.
TEST_F(PhotoFitting, SlotsOfAMissingPhotoTypeSetTheFlagAndAssignNothing) {
    struct Case {
        QStringList slots;
        bool jpgFlag, pngFlag;
    } cases[] = {
        {{"s1.png:png:100:100", "s2.png:png:100:100"}, false, true},
        {{"s1.jpg:jpg:100:100", "s2.png:png:100:100"}, false, true},
    };
    for (const Case& c : cases) {
        // Each case needs a new project: flags, photo lists and slots of the previous case would
        // otherwise carry over. The new object has to be prepared again before a template is
        // added.
        project = Project();
        drive.prepare(project);
        addTemplate(c.slots);
        ImportPhotos(project, {jpegPhoto("only.jpg")}, host);
        EXPECT_EQ(project.missingJpgPhotoFlag, c.jpgFlag);
        EXPECT_EQ(project.missingPngPhotoFlag, c.pngFlag);
        EXPECT_EQ(slotColumn(4), QStringList(c.slots.size(), "0"));
        EXPECT_EQ(slotColumn(5), QStringList(c.slots.size(), "0"));
        EXPECT_TRUE(QDir(TemplateFolder(project, 1)).isEmpty());
    }
    // PNG photos only, JPG slots: the JPG flag.
    project = Project();
    drive.prepare(project);
    addTemplate({"s.jpg:jpg:100:100"});
    ImportPhotos(project, {pngPhoto("only.png")}, host);
    EXPECT_TRUE(project.missingJpgPhotoFlag);
    EXPECT_FALSE(project.missingPngPhotoFlag);
}

TEST_F(PhotoFitting, JpgSlotGetsAQuality100JpegCropWithTheSlotsProportions) {
    addTemplate({"small.png:jpg:400:300", "large.jpg:jpg:400:300", "tall.jpg:jpg:200:400"});
    // Photo 1 shows at 200 x 150 (frame 190 x 142); photo 2 is much larger than the slot.
    const QStringList files{jpegPhoto("small.jpg", {200, 150}), jpegPhoto("large.jpg", {4000, 3000})};
    ImportPhotos(project, files, host);
    ASSERT_EQ(slotColumn(5), (QStringList{"1", "1", "1"}));

    struct Case {
        QString name;
        QSize size, photo, slot;
    } cases[] = {{"small.png", {190, 142}, {200, 150}, {400, 300}},
                 {"large.jpg", {662, 496}, {4000, 3000}, {400, 300}},
                 {"tall.jpg", {70, 140}, {200, 150}, {200, 400}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The prediction and the real fitting must agree to the pixel, so a change to the crop
        // arithmetic has to reach both.
        EXPECT_EQ(PredictJpgSlotCrop(c.photo, c.slot).picture, c.size); // what authors are told
        const QByteArray bytes = ReadAll(slotFile(1, c.name));
        EXPECT_TRUE(bytes.startsWith("\xff\xd8")); // JPEG whatever the slot's extension
        EXPECT_TRUE(JpegHasQuality100Tables(bytes));
        const QImage picture = QImage::fromData(bytes, "jpeg");
        EXPECT_EQ(picture.size(), c.size);
    }
    // The 200 x 150 photo's crop is centred: red left half, blue right half.
    const QImage small(slotFile(1, "small.png"), "jpeg");
    // The crop starts 5 pixels into the photo, which puts the colour seam at x = 95 of 190. Both
    // samples lie well away from it, where JPEG compression does not mix the colours.
    EXPECT_TRUE(Near(AverageColour(small, {40, 70}), Qt::red));
    EXPECT_TRUE(Near(AverageColour(small, {150, 70}), Qt::blue));
    // Work files are gone: only the slot pictures are left.
    EXPECT_EQ(QDir(TemplateFolder(project, 1)).entryList(QDir::Files, QDir::Name),
              (QStringList{"large.jpg", "small.png", "tall.jpg"}));
}

TEST_F(PhotoFitting, AFittedSlotIsNotFittedAgain) {
    addTemplate({"a.jpg:jpg:100:100"});
    ImportPhotos(project, {jpegPhoto("one.jpg")}, host);
    ASSERT_EQ(slotColumn(5), QStringList{"1"});
    // Overwrites the fitted picture with a marker. Fitting the slot a second time would replace
    // these bytes, so their survival shows that a 1 in column 5 makes later runs pass over the
    // slot.
    TempDrive::writeFile(slotFile(1, "a.jpg"), "kept");
    addTemplate({"b.jpg:jpg:100:100"});
    ImportPhotos(project, {jpegPhoto("two.jpg")}, host);
    EXPECT_EQ(ReadAll(slotFile(1, "a.jpg")), "kept");
    EXPECT_EQ(slotColumn(4), (QStringList{"1", "2"}));
    EXPECT_EQ(slotColumn(5), (QStringList{"1", "1"}));
    EXPECT_TRUE(ReadAll(slotFile(2, "b.jpg")).startsWith("\xff\xd8"));
}

// Orientation 6 means the stored picture must be turned a quarter clockwise for display, which
// moves its left edge to the top. List, thumbnail and slot picture each have to apply this.
TEST_F(PhotoFitting, AnExifRotatedPhotoComesOutUprightEverywhere) {
    addTemplate({"portrait.jpg:jpg:100:200", "frame.png:png:0:0"});
    // Stored sideways, red left: upright it is 300 x 600 with red on top.
    const QString rotated = photo(
        "phone.jpg", WithExifOrientation(JpegBytes(TwoColourPicture({600, 300}, Qt::red, Qt::blue)), 6));
    // The PNG photo is there for the PNG slot; without one the missing type would keep the JPG
    // slot from being assigned too.
    ImportPhotos(project, {rotated, pngPhoto("p.png")}, host);
    ASSERT_EQ(slotColumn(5), (QStringList{"1", "1"}));
    EXPECT_EQ(project.daoruzhaopian_suiListView.subItem(0, 1), "300");
    EXPECT_EQ(project.daoruzhaopian_suiListView.subItem(0, 2), "600");

    const QImage thumbnail(thumb(1, ".jpg"));
    // Upright, 47 rows give 47 * 300 / 600 = 23.5, rounded to 24 columns. A thumbnail of the
    // sideways picture would be wider than high.
    EXPECT_EQ(thumbnail.size(), QSize(24, 47));
    EXPECT_TRUE(Near(AverageColour(thumbnail, {12, 8}), Qt::red));
    EXPECT_TRUE(Near(AverageColour(thumbnail, {12, 40}), Qt::blue));

    const QImage slot(slotFile(1, "portrait.jpg"), "jpeg");
    ASSERT_FALSE(slot.isNull());
    EXPECT_NEAR(double(slot.height()) / slot.width(), 2.0, 0.05);
    EXPECT_TRUE(Near(AverageColour(slot, {slot.width() / 2, 10}), Qt::red));
    EXPECT_TRUE(Near(AverageColour(slot, {slot.width() / 2, slot.height() - 10}), Qt::blue));
}

// A PNG slot is not cropped to its own size: the 10 x 10 in the template has no effect on the 610
// x 864 result.
TEST_F(PhotoFitting, PngSlotIsThePhotoDrawnOnTheCanvasAtTopLeft) {
    addTemplate({"frame.png:png:10:10"});
    QImage alpha(300, 200, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            alpha.setPixelColor(x, y, Qt::green);
    ImportPhotos(project, {photo("cut.png", PngBytes(alpha))}, host);
    ASSERT_EQ(slotColumn(5), QStringList{"1"});
    const QByteArray bytes = ReadAll(slotFile(1, "frame.png"));
    ASSERT_TRUE(bytes.startsWith("\x89PNG"));
    const QImage picture = QImage::fromData(bytes, "png");
    EXPECT_EQ(picture.size(), QSize(610, 864));
    EXPECT_TRUE(Near(AverageColour(picture, {150, 50}), Qt::green));
    // Also shows that the photo is not stretched: at the full canvas width of 610 the 100 green
    // rows would reach down to about row 203 and cover this point.
    EXPECT_EQ(picture.pixelColor(150, 150).alpha(), 0); // the photo's own transparency
    EXPECT_EQ(picture.pixelColor(500, 700).alpha(), 0); // the canvas beyond the photo
}

// A refused name costs that slot its picture and gives one message, in slot order, while the slots
// after it are still fitted.
TEST_F(PhotoFitting, SlotNamesThatLeaveTheTemplateFolderOrHoldControlCharactersAreRefused) {
    addTemplate({"../escape.jpg:jpg:100:100", "bell\x07.jpg:jpg:100:100", "ok.jpg:jpg:100:100"});
    ImportPhotos(project, {jpegPhoto("one.jpg")}, host);
    EXPECT_EQ(slotColumn(5), (QStringList{"0", "0", "1"}));
    EXPECT_FALSE(QFileInfo::exists(TemplateFolder(project, 1) + "/../escape.jpg"));
    EXPECT_FALSE(QFileInfo::exists(TemplateFolder(project, 1) + "/bell\x07.jpg"));
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_TRUE(host.messages[0].text.contains("../escape.jpg"));
    EXPECT_TRUE(host.messages[1].text.contains("bell"));
}

TEST_F(PhotoFitting, APhotoGoneBeforeFittingIsReportedAndItsSlotStaysUnfitted) {
    addTemplate({"a.jpg:jpg:100:100"});
    const QString path = jpegPhoto("gone.jpg");
    // Import without the fitting step, which leaves a moment to delete the source. Fitting reads
    // the photo from its original path again, so the assignment in column 4 succeeds and the
    // picture fails.
    ImportPhotoFiles(project, {path}, host);
    QFile::remove(path);
    AssignAndFitPhotos(project, host);
    EXPECT_EQ(slotColumn(4), QStringList{"1"});
    EXPECT_EQ(slotColumn(5), QStringList{"0"});
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.contains(path));
}

/*
 * Checks that removing photos keeps lists, thumbnails and slots in step. A photo is known by its
 * number in all three places, so taking one out shifts the later numbers down and each place has
 * to follow. The tests start from four imported photos with filled slots, remove one or all, and
 * then fit or import again to show that the state left behind can be used. The last test covers
 * the questions asked before a removal.
 */
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "photos/photo_removal.h"
#include "photos/photo_thumbnails.h"
#include "tests/photos/photo_test_fixture.h"

using namespace lumivex;
using namespace lumivex::test;

namespace {

// Supplies four photos of two types with one slot each, so a photo's number and its slot's
// position agree at the start.
class PhotoRemoval : public PhotoFixture {
  protected:
    // Photos 1 ... 4 alternate JPG and PNG; two JPG and two PNG slots hold them.
    void importFour() {
        // Numbers run over both types together: the JPG slots take photos 1 and 3, the PNG slots 2
        // and 4. The differing sizes of c and d make their thumbnails easy to tell apart.
        addTemplate({"j1.jpg:jpg:100:100", "p1.png:png:100:100", "j2.jpg:jpg:100:100", "p2.png:png:100:100"});
        files = {jpegPhoto("a.jpg"), pngPhoto("b.png"), jpegPhoto("c.jpg", {100, 300}),
                 pngPhoto("d.png", {90, 30})};
        ImportPhotos(project, files, host);
        ASSERT_EQ(slotColumn(4), (QStringList{"1", "2", "3", "4"}));
        ASSERT_EQ(slotColumn(5), (QStringList{"1", "1", "1", "1"}));
        ASSERT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.png", "pic3.jpg", "pic4.png"}));
    }
    QStringList files;
};

} // namespace

TEST_F(PhotoRemoval, RemovingPhotoTwoOfFourRenumbersThumbnailsOfBothTypesAndFreesOnlyItsSlots) {
    importFour();
    // Read before the removal, since the renaming takes these names away. The bytes must turn up
    // unchanged one number lower.
    const QByteArray third = ReadAll(thumb(3, ".jpg")), fourth = ReadAll(thumb(4, ".png"));
    // The index is a list row counted from 0, so 1 means photo 2.
    RemovePhoto(project, 1, host);

    EXPECT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.jpg", "pic3.png"}));
    EXPECT_EQ(ReadAll(thumb(2, ".jpg")), third);
    EXPECT_EQ(ReadAll(thumb(3, ".png")), fourth);
    for (const TextTable* list : {&project.form3.suiListView1, &project.daoruzhaopian_suiListView}) {
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->caption(0), "a");
        EXPECT_EQ(list->caption(1), "c");
        EXPECT_EQ(list->caption(2), "d");
    }
    // Photo 2's slot is free; the others keep their pictures and follow their photo's number.
    EXPECT_EQ(slotColumn(4), (QStringList{"1", "0", "2", "3"}));
    EXPECT_EQ(slotColumn(5), (QStringList{"1", "0", "1", "1"}));
    EXPECT_EQ(host.maximum, 4);
    EXPECT_EQ(host.progress(), 4);

    // The strip: thumbnails 1 and 2 (JPG) and 3 (PNG), nothing after them.
    const auto strip = LoadStripPictures(project);
    EXPECT_FALSE(strip[0].isNull());
    EXPECT_FALSE(strip[1].isNull());
    EXPECT_FALSE(strip[2].isNull());
    EXPECT_TRUE(strip[3].isNull());

    // The next run refills the free slot with a PNG photo.
    const int before = host.progress();
    AssignAndFitPhotos(project, host);
    EXPECT_EQ(slotColumn(5), (QStringList{"1", "1", "1", "1"}));
    // One step for the one free slot; the three fitted slots are passed over and not counted.
    EXPECT_EQ(host.progress(), before + 1);
    // A new photo takes the next number, without meeting a stale thumbnail.
    ImportPhotoFiles(project, {jpegPhoto("e.jpg", {50, 50})}, host);
    // Three photos remain, so the new one becomes number 4. That name is free because the old
    // pic4.png was renamed to pic3.png.
    EXPECT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.jpg", "pic3.png", "pic4.jpg"}));
}

// With no photo after the removed one, no number changes and just the slot of photo 4 is freed.
TEST_F(PhotoRemoval, RemovingTheLastPhotoRenamesNothing) {
    importFour();
    RemovePhoto(project, 3, host);
    EXPECT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.png", "pic3.jpg"}));
    EXPECT_EQ(slotColumn(4), (QStringList{"1", "2", "3", "0"}));
    RemovePhoto(project, 7, host); // out of range: nothing happens
    EXPECT_EQ(project.daoruzhaopian_suiListView.count(), 3);
}

// Besides lists, thumbnails and slots, the two rotation counters must return to 0. They are
// positions among the photos of a type and mean nothing once those photos are gone.
TEST_F(PhotoRemoval, RemovingAllClearsEverythingAndRestartsTheRotation) {
    importFour();
    TempDrive::writeFile(drive.dataRoot() + "vardex/vaxo/pic/other.bmp", "x");
    RemoveAllPhotos(project);
    EXPECT_TRUE(project.form3.suiListView1.isEmpty());
    EXPECT_TRUE(project.daoruzhaopian_suiListView.isEmpty());
    EXPECT_TRUE(thumbFolder().isEmpty());
    EXPECT_EQ(slotColumn(4), QStringList(4, "0"));
    EXPECT_EQ(slotColumn(5), QStringList(4, "0"));
    EXPECT_EQ(project.jpgRoundRobin, 0);
    EXPECT_EQ(project.pngRoundRobin, 0);

    // With the rotation reset the first photo goes to the first slot again.
    ImportPhotos(project, {jpegPhoto("x.jpg"), jpegPhoto("y.jpg"), jpegPhoto("z.jpg"), pngPhoto("w.png")},
                 host);
    // The JPG slots take x and y (1 and 2), and z is left over. The single PNG photo, number 4,
    // serves both PNG slots.
    EXPECT_EQ(slotColumn(4), (QStringList{"1", "4", "2", "4"}));
}

TEST_F(PhotoRemoval, ConfirmationsAskWithTheProgramsTextsAndOnlyTheFirstButtonRemoves) {
    // Answers count from 1, so 2 is the cancel button. Without an answer function the host picks
    // the first button, which confirms.
    host.answer = [](const RecordingJobHost::Message&) { return 2; };
    EXPECT_FALSE(ConfirmRemovePhoto(host));
    EXPECT_FALSE(ConfirmRemoveAllPhotos(host));
    host.answer = nullptr;
    EXPECT_TRUE(ConfirmRemovePhoto(host));
    ASSERT_EQ(host.messages.size(), 3);
    EXPECT_EQ(host.messages[0].caption, "删除照片");
    EXPECT_EQ(host.messages[0].text, "删除此照片可能会影响到模板中已添加的照片,是否删除此照片.");
    EXPECT_EQ(host.messages[0].buttons, (QStringList{"删除照片", "取消删除"}));
    EXPECT_EQ(host.messages[1].text, "删除全部照片会影响到模板中已添加的照片,是否删除全部照片.");
    EXPECT_EQ(host.messages[1].buttons, (QStringList{"删除全部", "取消删除"}));
}

/*
 * Drives the main window's template work through synthetic clicks: importing packages, reading the
 * summary and status panels, removing templates, paging through them and previewing clips. The
 * fixture answers the file dialog and records message boxes, so each test can compare the texts
 * shown with the state of the project's tables and folders. The tables change during a click,
 * while the visible summary list catches up later on its own. Tests therefore wait for the
 * expected row count before they read or click rows.
 */
#include "music/music_window.h"
#include "photos/photo_import.h"
#include "platform/music_player.h"
#include "settings/settings_window.h"
#include "shell_fixture.h"
#include "storage/paths.h"
#include "support/build_paths.h"
#include "support/recording_job_host.h"
#include "support/test_photos.h"
#include "templates/package_reader.h"
#include "templates/template_import_window.h"
#include "templates/template_removal_window.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace lumivex::test {
namespace {

// The packages are read from the build tree, not the source tree, so they must be in place there
// before the tests run. Pass the name without its extension: "Spring" gives
// .../data/templates/Spring.mpg.
QString Sample(const char* name) {
    return BinaryDir() + QStringLiteral("/data/templates/") + QString::fromLatin1(name) + ".mpg";
}

// A row that does not exist gives an empty list, because topLevelItem() returns null outside the
// range. A comparison then fails with a readable difference and the test program does not crash.
QStringList Row(const QTreeWidget* view, int row) {
    QStringList cells;
    const QTreeWidgetItem* item = view->topLevelItem(row);
    for (int c = 0; item && c < item->columnCount(); ++c)
        cells << item->text(c);
    return cells;
}

class TemplateWindowsTest : public ShellFixture {
  protected:
    void SetUp() override { showMainWithoutIntro(); }

    // "导入模板" with these files chosen; returns when the import window has closed.
    void importTemplates(const QStringList& files) {
        // The answer must be set before the click, because the click itself opens the file dialog
        // and runs the import. An empty list stands for a cancelled dialog.
        dialogs.openAnswer = files;
        Click(Find(form1(), "Label1_anniumingcheng"));
    }
    QString label(const char* name) { return Find<QLabel>(form1(), name)->text(); }
    QTreeWidget* summary() { return Find<QTreeWidget>(form1(), "suiListView1"); }
    // The summary view follows its table on its own; waits until it shows `rows` rows.
    bool summaryShows(int rows) {
        // Gives false after three seconds, so callers wrap it in ASSERT_TRUE wherever the
        // following lines read or click a row.
        return WaitFor([&] { return summary()->topLevelItemCount() == rows; }, 3000);
    }
    QString photoFile(const QString& name, const QByteArray& bytes) {
        return TempDrive::writeFile(drive.drive() + "/photos/" + name, bytes);
    }
    void importPhotos(const QStringList& files) {
        RecordingJobHost host;
        // Goes straight to the import function, with no photo window. A failed ASSERT in a void
        // helper leaves only the helper, so the test itself still runs on after it.
        ASSERT_EQ(ImportPhotoFiles(project, files, host).imported, files.size());
    }
    // The eight values of the status panel, top to bottom.
    QStringList status() {
        // The label numbers do not follow the order on screen, so keep this list as it is. With
        // Spring selected out of two templates it gives 2 (templates), 1 (selected number), 3 (its
        // slots), 00:10 (its length), then quality, TV standard and two more counts.
        QStringList values;
        for (const char* name :
             {"Label19", "Label20", "Label21", "Label24", "Label23", "Label22", "Label27", "Label26"})
            values << label(name);
        return values;
    }
    // Joins caption and text with a bar, so one comparison checks both, together with the number
    // and order of the messages. The record grows until a test clears it.
    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& m : dialogs.messages)
            texts << m.caption + "|" + m.text;
        return texts;
    }
    // The click goes to the viewport, because visualItemRect() gives its rectangle in viewport
    // coordinates. Rows count from 0, and the row must already be in the view, so wait with
    // summaryShows() first.
    void clickRow(QTreeWidget* view, int row) {
        QTreeWidgetItem* item = view->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualItemRect(item).center());
    }
    // The menu has to be opened before its entry can be clicked. The entries work as switches:
    // choosing the same one again goes back to the lists.
    void dropDown(const char* entry) {
        Click(Find(form1(), "Labe2_caidan"));
        Click(Find(form1(), entry));
    }
    void doubleClickPosition(int k) {
        QWidget* frame = Find(form1(), TemplatePagePanelNames(k));
        ASSERT_NE(frame, nullptr);
        QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, frame->rect().center());
    }
    // Maps a position on a page, 1 to 10, to its frame. The names do not run in step with the
    // positions: position 2 is TiffProcessor12 and position 3 is TiffProcessor6. The index is not
    // checked, so k must stay within 1 to 10.
    static const char* TemplatePagePanelNames(int k) {
        static const char* frames[] = {
            "TiffProcessor5", "TiffProcessor12", "TiffProcessor6",  "TiffProcessor7",  "TiffProcessor8",
            "TiffProcessor9", "TiffProcessor10", "TiffProcessor11", "TiffProcessor13", "TiffProcessor14"};
        return frames[k - 1];
    }
};

// The damaged package stands between two good ones on purpose: the import has to go on after it,
// and Seaside must get number 2 with no gap left for the refused file.
TEST_F(TemplateWindowsTest, ImportsValidPackagesReportsADamagedOneAndSumsUp) {
    // 4096 equal bytes carry the right file extension but no package content, so the refusal has
    // to come from reading the file and not from its name.
    const QString broken = TempDrive::writeFile(drive.drive() + "/in/Broken.mpg", QByteArray(4096, 'x'));
    importTemplates({Sample("Spring"), broken, Sample("Seaside")});

    EXPECT_EQ(dialogs.openCalls, 1);
    // The message names the package and says what is wrong with it.
    EXPECT_EQ(messageTexts(), QStringList{"导入模板|导入的模板不正确.\n模板文件“" + broken + "”：" +
                                          ReadPackage(broken).detail()});
    EXPECT_EQ(dialogs.messages.value(0).buttons, QStringList{"确定"});
    TForm2* form2 = windows->form2;
    EXPECT_FALSE(form2->isVisible());
    // The window is closed but its object lives on with its last values. The bar counts one step
    // per chosen file, the damaged one included, and no fitting steps because no photo was
    // imported.
    EXPECT_EQ(Find<QProgressBar>(form2, "suiProgressBar1")->maximum(), 3);
    EXPECT_EQ(Find<QLabel>(form2, "Label1")->text(), "导入模板可能要久一点，请耐心等待一会。");

    ASSERT_TRUE(summaryShows(2));
    // The cells are name, shape, length and number of photo slots. The later tests rely on these
    // figures, such as 3 + 4 = 7 slots for the two packages.
    EXPECT_EQ(Row(summary(), 0), QStringList({"Spring", "4:3 横屏", "00:10", "3"}));
    EXPECT_EQ(Row(summary(), 1), QStringList({"Seaside", "4:3 横屏", "00:12", "4"}));
    // The second time is the length of the selected template, not the album's total, which would
    // be 00:22 here.
    EXPECT_EQ(label("Label_xianshishijian"), "00:00     00:10");
    EXPECT_EQ(project.selectedSlot, 1);
    for (int n : {1, 2})
        EXPECT_TRUE(QDir(TemplateFolder(project, n)).exists()) << n;
    EXPECT_EQ(status(), QStringList({"2", "1", "3", "00:10", "低质量", "PAL", "0", "0"}));
    EXPECT_EQ(label("Label_shape"), "4:3"); // the album's shape, its first template's

    // The panel follows the settings both ways.
    Find<QSlider>(windows->form13, "suiTrackBar1")->setValue(1);
    Find<QSlider>(windows->form13, "suiTrackBar2")->setValue(1);
    // The sliders are moved while the settings window is closed, so nothing has asked the panel to
    // update yet and the refresh must be called by hand.
    form1()->RefreshStatusPanel();
    EXPECT_EQ(label("Label23"), "高质量");
    EXPECT_EQ(label("Label22"), "NTSC");
    Find<QSlider>(windows->form13, "suiTrackBar1")->setValue(0);
    Find<QSlider>(windows->form13, "suiTrackBar2")->setValue(0);
    form1()->RefreshStatusPanel();
    EXPECT_EQ(label("Label23"), "低质量");
    EXPECT_EQ(label("Label22"), "PAL");

    // Cancelling the dialog changes nothing.
    importTemplates({});
    EXPECT_EQ(project.moban_suiListView.count(), 2);
    // The single message is still the one about the damaged package, so cancelling added none.
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// The photos are in the project before the templates arrive, so the import also fits them into the
// new slots. They cover landscape, portrait and square pictures, and a suffix in capitals.
TEST_F(TemplateWindowsTest, ImportWithPhotosFitsTheNewSlots) {
    importPhotos({photoFile("a.jpg", JpegBytes(TwoColourPicture({640, 480}, Qt::red, Qt::blue))),
                  photoFile("b.JPG", JpegBytes(TwoColourPicture({480, 640}, Qt::green, Qt::yellow))),
                  photoFile("c.png", PngBytes(TwoColourPicture({300, 300}, Qt::white, Qt::black)))});
    importTemplates({Sample("Spring"), Sample("Seaside")});

    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('\n').toStdString();
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    // Three slots from Spring and four from Seaside. Asserted first, since the loop below would
    // pass without checking anything if the table were empty.
    ASSERT_EQ(slots.count(), 7);
    for (int row = 0; row < slots.count(); ++row) {
        // Column 4 stays "0" for a slot that got no photo, as the test with the missing photo type
        // shows.
        EXPECT_NE(slots.subItem(row, 4), "0") << row;
        EXPECT_EQ(slots.subItem(row, 5), "1") << row;
        // A slot row's caption is its template's number, which also picks the folder, and column 0
        // is the picture's file name. Loading the picture proves that a readable file was written,
        // not just that the table says so.
        const QImage picture(TemplateFolder(project, slots.caption(row).toInt()) + "/" +
                             slots.subItem(row, 0));
        EXPECT_FALSE(picture.isNull()) << slots.subItem(row, 0).toStdString();
    }
    // One step per package and one per fitted slot.
    const QProgressBar* bar = Find<QProgressBar>(windows->form2, "suiProgressBar1");
    EXPECT_EQ(bar->value(), 2 + 7);
    EXPECT_EQ(bar->maximum(), 2 + 7);
    ASSERT_TRUE(summaryShows(2));
    EXPECT_EQ(status(), QStringList({"2", "1", "3", "00:10", "低质量", "PAL", "0", "0"}));
}

// Only a jpg is there, while Seaside also needs a png. The whole fitting is held back, so even the
// three jpg slots that could have been filled keep their "0".
TEST_F(TemplateWindowsTest, AMissingPhotoTypeIsSaidWhenTheImportWindowCloses) {
    importPhotos({photoFile("a.jpg", JpegBytes(TwoColourPicture({640, 480}, Qt::red, Qt::blue)))});
    importTemplates({Sample("Seaside")}); // three jpg slots and one png slot
    EXPECT_EQ(messageTexts(), QStringList{"导入照片|至少导入一个 PNG 格式的照片"});
    // By the time the message has been shown the flag is down again, so it does not carry over
    // into a later import.
    EXPECT_FALSE(project.missingPngPhotoFlag);
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    for (int row = 0; row < slots.count(); ++row)
        EXPECT_EQ(slots.subItem(row, 4), "0") << row;
    ASSERT_TRUE(summaryShows(1));
}

TEST_F(TemplateWindowsTest, RemovingTemplateOneRenumbersAndTheStatusReadsTemplateOne) {
    // Nothing selected: the message, nothing removed.
    Click(Find(form1(), "suiButton41"));
    EXPECT_EQ(messageTexts(), QStringList{"删除模板|没有选中模板,选中模板后再删除."});
    dialogs.messages.clear();

    importTemplates({Sample("Spring"), Sample("Seaside")});
    ASSERT_TRUE(summaryShows(2));
    // Collected before the removal, while Seaside still has number 2; afterwards its rows carry
    // number 1. The background files are stored under the name in column 0 with .dll added.
    const QStringList seasideBackgrounds = [&] {
        QStringList names;
        for (int row = 0; row < project.zhaopian_suiListView.count(); ++row)
            if (project.zhaopian_suiListView.caption(row) == "2")
                names << project.zhaopian_suiListView.subItem(row, 0) + ".dll";
        return names;
    }();
    // With an empty list the file check further down would loop over nothing and pass.
    ASSERT_FALSE(seasideBackgrounds.isEmpty());

    // Clicking the row writes the choice into the project's own table, and that is what the next
    // check reads. Without a selection the button only shows the message seen above.
    clickRow(summary(), 0);
    EXPECT_EQ(project.form1.suiListView1.selected(), 0);
    Click(Find(form1(), "suiButton41"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(windows->form6->isVisible());
    // The closed removal window keeps the number it worked on, counted from 1, so row 0 reads as
    // "1".
    EXPECT_EQ(windows->form6->Edit1, "1");

    EXPECT_EQ(project.templateCount, 1);
    ASSERT_EQ(project.moban_suiListView.count(), 1);
    // Seaside moves up from number 2 to 1. The loop below checks that the photo and slot tables
    // were renumbered with it, as their captions tie each row to a template.
    EXPECT_EQ(project.moban_suiListView.row(0).mid(0, 2), QStringList({"1", "Seaside"}));
    for (const TextTable* t : {&project.zhaopian_suiListView, &project.zhaopiandaxiao_suiListView})
        for (int row = 0; row < t->count(); ++row)
            EXPECT_EQ(t->caption(row), "1");
    // Only Seaside's four slots are left of the seven.
    EXPECT_EQ(project.zhaopiandaxiao_suiListView.count(), 4);
    // Seaside's folder now carries number 1; number 2 is gone.
    for (const QString& name : seasideBackgrounds)
        EXPECT_TRUE(QFile::exists(TemplateFolder(project, 1) + "/" + name)) << name.toStdString();
    EXPECT_FALSE(QDir(TemplateFolder(project, 2)).exists());
    ASSERT_TRUE(summaryShows(1));
    EXPECT_EQ(Row(summary(), 0), QStringList({"Seaside", "4:3 横屏", "00:12", "4"}));
    EXPECT_EQ(label("Label_xianshishijian"), "00:00     00:12");
    // The removed template was the selected one: template 1 is selected now.
    EXPECT_EQ(project.selectedSlot, 1);
    EXPECT_EQ(project.form1.suiListView1.selected(), 0);

    // The music window closes and refreshes the panel, which reads template 1.
    QTimer::singleShot(300, windows->form7, [this] { windows->form7->close(); });
    // The close was scheduled before this click opens the window, so it still fires if the window
    // holds the click until it is closed.
    Click(Find(form1(), "Label8_anniumingcheng"));
    form1()->RefreshStatusPanel();
    EXPECT_EQ(status(), QStringList({"1", "1", "4", "00:12", "低质量", "PAL", "0", "0"}));
}

// A single click on a row selects that template for the preview; after "删除模板" (from the list
// or from the pages) the album still plays, from template 1.
TEST_F(TemplateWindowsTest, ARowClickSelectsAndARemovalLeavesTemplateOneSelected) {
    // Both a jpg and a png are needed, because Seaside has slots of both types and the import
    // would otherwise end with a message.
    importPhotos({photoFile("a.jpg", JpegBytes(TwoColourPicture({640, 480}, Qt::red, Qt::blue))),
                  photoFile("b.jpg", JpegBytes(TwoColourPicture({480, 640}, Qt::green, Qt::yellow))),
                  photoFile("c.png", PngBytes(TwoColourPicture({300, 300}, Qt::white, Qt::black)))});
    importTemplates({Sample("Spring"), Sample("Seaside"), Sample("Spring")});
    ASSERT_TRUE(summaryShows(3));
    dialogs.messages.clear();

    clickRow(summary(), 1);
    EXPECT_EQ(label("Label20"), "2"); // the status panel sums up the clicked template
    // The page counts from 0 and the slot from 1, so page * templates per page + slot is the
    // number in the album. On page 0 slot 2 is template 2; with ten to a page, slot 2 of page 1 is
    // template 12.
    EXPECT_EQ(project.templatePage * project.templatesPerPage + project.selectedSlot, 2);

    struct Case {
        const char* how;
        int select; // row clicked (0-based)
        bool fromPages;
    };
    // Both cases work on the same project, which shrinks from three templates to two and then to
    // one. Each removes the second template, so the selection has to move back to the first.
    for (const Case& c : {Case{"list", 1, false}, Case{"pages", 1, true}}) {
        const int before = project.moban_suiListView.count();
        if (c.fromPages) {
            dropDown("Label_4_caidan"); // "浏览模板"
            // Rows count from 0 and page positions from 1, hence the + 1.
            QWidget* frame = Find(form1(), TemplatePagePanelNames(c.select + 1));
            QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, frame->rect().center());
            EXPECT_EQ(project.form1.suiListView1.selected(), c.select) << c.how;
            Click(Find(form1(), "suiButton_shanchu"));
            dropDown("Label_4_caidan"); // back to the lists
        } else {
            clickRow(summary(), c.select);
            Click(Find(form1(), "suiButton41"));
        }
        ASSERT_EQ(project.moban_suiListView.count(), before - 1) << c.how;
        EXPECT_EQ(project.templatePage * project.templatesPerPage + project.selectedSlot, 1) << c.how;
        // The row count alone would not show that the selection has moved, so this waits until the
        // view has marked its first row as current.
        ASSERT_TRUE(WaitFor([&] { return summary()->currentItem() == summary()->topLevelItem(0); }, 3000))
            << c.how;
        EXPECT_EQ(label("Label20"), "1") << c.how;

        // Play starts on template 1 without a message; stop gives the controls back.
        Click(Find(form1(), "Label17_1_qtjm"));
        EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('\n').toStdString();
        EXPECT_TRUE(Find(form1(), "Panel5")->isVisible()) << c.how;
        Click(Find(form1(), "Label17_2_qtjm"));
        dialogs.messages.clear();
    }
}

// The status panel follows the settings window, and the time display gives the length of the
// template that plays.
TEST_F(TemplateWindowsTest, PanelsShowTheCurrentSettingsAndThePlayingTemplatesLength) {
    importPhotos({photoFile("a.jpg", JpegBytes(TwoColourPicture({640, 480}, Qt::red, Qt::blue))),
                  photoFile("b.jpg", JpegBytes(TwoColourPicture({480, 640}, Qt::green, Qt::yellow))),
                  photoFile("c.png", PngBytes(TwoColourPicture({300, 300}, Qt::white, Qt::black)))});
    importTemplates({Sample("Spring"), Sample("Seaside")});
    ASSERT_TRUE(summaryShows(2));
    EXPECT_EQ(label("Label23"), "低质量");
    EXPECT_EQ(label("Label22"), "PAL");

    // The first function opens the settings window and the second runs while it is open. No
    // refresh is called afterwards: closing the window has to bring the panel up to date by
    // itself.
    WhileModal([this] { Click(Find(form1(), "Label11_anniumingcheng")); },
               [this] {
                   Find<QSlider>(windows->form13, "suiTrackBar1")->setValue(1); // high quality
                   Find<QSlider>(windows->form13, "suiTrackBar2")->setValue(1); // NTSC
               });
    EXPECT_EQ(label("Label23"), "高质量");
    EXPECT_EQ(label("Label22"), "NTSC");

    clickRow(summary(), 1); // Seaside, 00:12; Spring is 00:10
    // Guards the test's own premise: if both samples had the same length, the check below could
    // not tell which template is playing.
    ASSERT_NE(Row(summary(), 0).value(2), Row(summary(), 1).value(2));
    Click(Find(form1(), "Label17_1_qtjm"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('\n').toStdString();
    // Compares only the end of the text, because the elapsed time in front of it moves on during
    // play.
    EXPECT_TRUE(
        WaitFor([&] { return label("Label_xianshishijian").endsWith(Row(summary(), 1).value(2)); }, 3000))
        << label("Label_xianshishijian").toStdString();
    Click(Find(form1(), "Label17_2_qtjm"));
}

TEST_F(TemplateWindowsTest, RemoveAllAsksAndIsAnsweredBothWays) {
    Click(Find(form1(), "suiButton42"));
    EXPECT_TRUE(dialogs.messages.isEmpty()); // no template: nothing asked

    importTemplates({Sample("Spring"), Sample("Seaside")});
    ASSERT_TRUE(summaryShows(2));
    // Answers count from 1 in the order of the buttons, so 2 is "取消删除" and nothing may be removed.
    dialogs.answer = [](const RecordingDialogs::Message&) { return 2; };
    Click(Find(form1(), "suiButton42"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(messageTexts().value(0), "删除模板|是否删除全部模板.");
    EXPECT_EQ(dialogs.messages[0].buttons, QStringList({"删除全部", "取消删除"}));
    EXPECT_EQ(project.moban_suiListView.count(), 2);
    EXPECT_EQ(summary()->topLevelItemCount(), 2);

    // Without an answer function the recorder falls back to the first button, "删除全部", so this
    // second round does remove everything.
    dialogs.answer = nullptr;
    Click(Find(form1(), "suiButton42"));
    EXPECT_EQ(dialogs.messages.size(), 2);
    for (const TextTable* t :
         {&project.moban_suiListView, &project.zhaopian_suiListView, &project.yinyue_suiListView,
          &project.lrc_suiListView, &project.zhaopiandaxiao_suiListView})
        EXPECT_TRUE(t->isEmpty());
    EXPECT_EQ(project.templateCount, 0);
    EXPECT_TRUE(summaryShows(0));
    EXPECT_EQ(label("Label_xianshishijian"), "00:00     00:00");
    // An album without templates reads "000" where a loaded one reads "0", and its quality label
    // says "高质量" although the same untouched settings read "低质量" in the import test.
    EXPECT_EQ(status(), QStringList({"000", "000", "000", "00:00", "高质量", "PAL", "000", "000"}));
}

// Each position of the template pages shows its own template: a picture of its preview clip,
// not a black opening frame and not a placeholder shared by all.
TEST_F(TemplateWindowsTest, TemplatePagesShowEachTemplatesOwnPicture) {
    importTemplates({Sample("Spring"), Sample("Seaside"), Sample("Lullaby")});
    ASSERT_TRUE(summaryShows(3));
    dropDown("Label_4_caidan"); // "浏览模板"
    QWidget* panel6 = Find(form1(), "Panel6");
    ASSERT_NE(panel6, nullptr);
    std::vector<QImage> pictures;
    for (int k = 1; k <= 3; ++k) {
        // The picture labels start at Image3, so position k is Image(k + 2).
        auto* label = Find<QLabel>(panel6, QString("Image%1").arg(k + 2).toLatin1());
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->pixmap().isNull()) << k;
        // One common format lets the images be compared with each other pixel by pixel.
        pictures.push_back(label->pixmap().toImage().convertToFormat(QImage::Format_RGB32));
        // Mean brightness over the picture: an opening frame of a template is black.
        qint64 sum = 0;
        const QImage& img = pictures.back();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += qGray(img.pixel(x, y));
        // qGray() runs from 0 to 255, so the mean must lie above roughly a tenth of full
        // brightness.
        EXPECT_GT(sum / (img.width() * img.height()), 25) << k;
    }
    // Away from the middle, where a placeholder would only differ by its number.
    auto edge = [](const QImage& img) { return img.copy(0, 0, img.width() / 4, img.height()); };
    // Compares the left quarter of each picture. All three pairs are needed, since the first and
    // third could be equal even if both differ from the second.
    EXPECT_NE(edge(pictures[0]), edge(pictures[1]));
    EXPECT_NE(edge(pictures[1]), edge(pictures[2]));
    EXPECT_NE(edge(pictures[0]), edge(pictures[2]));
}

// With ten positions on a page, twelve templates fill the first page and leave two on the second,
// so both edges and the empty positions can be checked.
TEST_F(TemplateWindowsTest, TwelveTemplatesArePagedWithBothEdgeMessages) {
    QStringList files;
    for (int i = 1; i <= 12; ++i) {
        const QString file = drive.drive() + QStringLiteral("/in/T%1.mpg").arg(i, 2, 10, QChar('0'));
        // QFile::copy() does not create folders, so the target folder has to exist first.
        QDir().mkpath(QFileInfo(file).path());
        // Odd numbers are Spring and even ones Lullaby. Template 12 is therefore a Lullaby, which
        // gives the 2 slots and 00:12 in the status check below.
        ASSERT_TRUE(QFile::copy(Sample(i % 2 ? "Spring" : "Lullaby"), file));
        files << file;
    }
    importTemplates(files);
    ASSERT_EQ(project.templateCount, 12);

    // The template browser takes the place of the lists, and gives it back.
    dropDown("Label_4_caidan");
    QWidget* panel6 = Find(form1(), "Panel6");
    EXPECT_TRUE(panel6->isVisible());
    EXPECT_FALSE(summary()->isVisible());
    auto edit = [&](int k) {
        return Find<QLineEdit>(panel6, QString("suiEdit%1").arg(k).toLatin1())->text();
    };
    auto picture = [&](int k) { return Find(panel6, QString("Image%1").arg(k + 2).toLatin1())->isVisible(); };
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(edit(k), QString::number(k));
        EXPECT_TRUE(picture(k)) << k;
    }
    EXPECT_TRUE(Find(panel6, "Shape1")->isVisible()); // template 1 is selected after the import

    Click(Find(panel6, "suiButton_shangye"));
    EXPECT_EQ(messageTexts(), QStringList{"浏览模板|模板页面已是第一页."});
    Click(Find(panel6, "suiButton_xiaye"));
    // Pages count from 0, so this is the second page. Its first position shows 11, the number in
    // the album and not the position on the page.
    EXPECT_EQ(project.templatePage, 1);
    EXPECT_EQ(edit(1), "11");
    EXPECT_EQ(edit(2), "12");
    // Positions after the last template must lose what the previous page showed there: the edit
    // goes back to its filler text, with two spaces, and the picture is hidden.
    for (int k = 3; k <= 10; ++k) {
        EXPECT_EQ(edit(k), "moban  name");
        EXPECT_FALSE(picture(k)) << k;
    }
    Click(Find(panel6, "suiButton_xiaye"));
    EXPECT_EQ(messageTexts().value(1), "浏览模板|模板页面已是最后一页。");
    EXPECT_EQ(project.templatePage, 1);
    EXPECT_EQ(edit(1), "11");

    // A click on a thumbnail selects its template.
    Click(Find(panel6, "TiffProcessor12"));
    // TiffProcessor12 is position 2. On this page that is template 1 * 10 + 2 = 12, the number the
    // status panel gives below, while selectedSlot keeps only the position.
    EXPECT_EQ(project.selectedSlot, 2);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(Find(panel6, QString("Shape%1").arg(k).toLatin1())->isVisible(), k == 2) << k;
    dropDown("Label_5_caidan");
    EXPECT_FALSE(panel6->isVisible());
    EXPECT_TRUE(Find(form1(), "Panel7")->isVisible());
    EXPECT_EQ(status(), QStringList({"12", "12", "2", "00:12", "低质量", "PAL", "0", "0"}));

    // Called directly, because the panel with the page buttons is hidden at this point.
    form1()->PreviousPage();
    EXPECT_EQ(project.templatePage, 0);
    dropDown("Label_5_caidan");
    EXPECT_TRUE(summary()->isVisible());
    EXPECT_FALSE(Find(form1(), "Panel_mobanliulan")->isVisible());
    // Still the two edge messages: going back from the second page is an ordinary step and says
    // nothing.
    EXPECT_EQ(dialogs.messages.size(), 2);
}

// The album takes its first template's shape, whichever template is selected.
TEST_F(TemplateWindowsTest, StatusPanelSaysTheAlbumsShape) {
    importTemplates({Sample("Stories"), Sample("Cinema")});
    ASSERT_TRUE(summaryShows(2));
    form1()->RefreshStatusPanel();
    EXPECT_EQ(label("Label_shape"), "9:16");
    // The shape is also given as the accessible name, so it must change together with the visible
    // text.
    EXPECT_EQ(Find<QLabel>(form1(), "Label_shape")->accessibleName(), "9:16");
}

TEST_F(TemplateWindowsTest, TemplatePreviewPlaysTheClipWithSoundOnItsSurface) {
    importTemplates({Sample("Spring"), Sample("Seaside")});
    dropDown("Label_4_caidan");
    doubleClickPosition(2);

    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('\n').toStdString();
    EXPECT_TRUE(Find(form1(), "Panel4")->isVisible());
    EXPECT_FALSE(Find(form1(), "hm_Image")->isVisible());
    // The player opens the package file at the path it was imported from, so that file must still
    // be there when the preview starts.
    EXPECT_EQ(player.fileName(), Sample("Seaside"));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_GT(player.length(), 5000);
    const qint64 start = player.position();
    // A growing position proves that the clip really runs; isPlaying() alone would also hold for a
    // stalled one.
    EXPECT_TRUE(WaitFor([&] { return player.position() > start + 500; }, 10000)) << player.position();
    auto* surface = Find<QVideoWidget>(form1(), "VideoWidget_moban");
    ASSERT_NE(surface, nullptr);
    // Frames reach the surface some time after play starts, so the size can only be read once a
    // valid one has come.
    EXPECT_TRUE(WaitFor([&] { return surface->videoSink()->videoFrame().isValid(); }, 10000));
    EXPECT_EQ(surface->videoSink()->videoFrame().size(), QSize(352, 288));
    EXPECT_EQ(label("Label20"), "2");

    // A position without a template: the message, and the preview is over.
    doubleClickPosition(5);
    // Only two templates exist, so position 5 is empty. The double-click also has to end the
    // preview of Seaside that is still running.
    EXPECT_EQ(messageTexts(), QStringList{"预览模板|没有选中模板,选中模板后再预览."});
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.fileName().isEmpty());
    EXPECT_FALSE(Find(form1(), "Panel4")->isVisible());
    EXPECT_TRUE(Find(form1(), "hm_Image")->isVisible());

    // A double-click on a template row previews it too; the preview's stop button ends it.
    dropDown("Label_4_caidan");
    ASSERT_TRUE(summary()->isVisible());
    QTreeWidgetItem* first = summary()->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    // The first click of the double-click selects the row, the second opens it.
    const QPoint at = summary()->visualItemRect(first).center();
    QTest::mouseClick(summary()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(summary()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(player.fileName(), Sample("Spring"));
    EXPECT_TRUE(player.isPlaying());
    Click(Find(form1(), "Label17_2_qtjm"));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.fileName().isEmpty());
    // Stopping detaches the video surface as well as closing the file, so nothing is left drawing
    // on the hidden panel.
    EXPECT_EQ(player.videoOutput(), nullptr);
    EXPECT_FALSE(Find(form1(), "Panel4")->isVisible());
}

} // namespace
} // namespace lumivex::test

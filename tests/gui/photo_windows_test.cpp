#include "model/table_columns.h"
#include "photos/photo_fitting_window.h"
#include "photos/photo_import_window.h"
#include "photos/photo_removal_window.h"
#include "platform/image_processor.h"
#include "shell_fixture.h"
#include "storage/paths.h"
#include "support/build_paths.h"
#include "support/test_photos.h"
#include "templates/template_import.h"
#include "uikit/table_list_view.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

namespace lumivex::test {
namespace {

const QString kSeaside = BinaryDir() + QStringLiteral("/data/templates/Seaside.mpg");
const QString kSpring = BinaryDir() + QStringLiteral("/data/templates/Spring.mpg");

// The main window over a throw-away drive, with the Seaside template (JPG slots zp1 ... zp3 and the
// PNG slot zp4) and helpers that make photos and drive the photo windows.
class PhotoWindowsTest : public ShellFixture {
  protected:
    void SetUp() override { showMainWithoutIntro(); }

    void importSeaside() {
        SilentJobHost host;
        ASSERT_EQ(ImportTemplates(project, {kSeaside}, host).imported, 1);
        ASSERT_EQ(project.zhaopiandaxiao_suiListView.count(), 4);
    }
    QString photo(const QString& name, const QByteArray& bytes) {
        return TempDrive::writeFile(drive.drive() + QStringLiteral("/photos/") + name, bytes);
    }
    QString jpeg(const QString& name, QColor colour = Qt::red, QSize size = {320, 240}) {
        return photo(name, JpegBytes(TwoColourPicture(size, colour, Qt::white)));
    }
    QString png(const QString& name, QColor colour = Qt::green, QSize size = {200, 300}) {
        return photo(name, PngBytes(TwoColourPicture(size, colour, Qt::yellow)));
    }
    // A landscape-like JPEG whose colours change with `index`.
    QString scenery(const QString& name, int index, QSize size = {320, 240}) {
        return photo(name, JpegBytes(SceneryPicture(size, index)));
    }
    // Under LUMIVEX_SCREENSHOTS=<folder> (run under Xvfb), a window's picture is kept for the docs.
    static void keepScreenshot(QWidget* w, const char* name) {
        const QString folder = qEnvironmentVariable("LUMIVEX_SCREENSHOTS");
        if (!folder.isEmpty())
            w->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
    }

    TForm3* form3() { return windows->form3; }
    QPushButton* button(const char* name) { return Find<QPushButton>(form3(), name); }
    // Opens the photo window (non-modally: its buttons run their modal jobs and return).
    void openPhotoWindow() {
        form3()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form3()));
    }
    // "导入照片" with the files the open dialog answers; returns after TForm5 closed itself.
    void importThroughWindow(const QStringList& files) {
        dialogs.openAnswer = files;
        Click(button("suiButton1"));
    }
    QStringList slotColumn(int subItem) const {
        QStringList out;
        for (int i = 0; i < project.zhaopiandaxiao_suiListView.count(); ++i)
            out << project.zhaopiandaxiao_suiListView.subItem(i, subItem);
        return out;
    }
    QStringList messageTexts() const {
        QStringList out;
        for (const auto& m : dialogs.messages)
            out << m.text;
        return out;
    }
    QStringList thumbFolder() const {
        return QDir(drive.dataRoot() + QStringLiteral("vardex/vaxo/pic")).entryList(QDir::Files, QDir::Name);
    }
    QLabel* stripBox(int k) { return Find<QLabel>(form1(), kPhotoStripBoxes[k - 1]); }
    bool boxShowsPicture(int k) {
        QLabel* box = stripBox(k);
        return box && !box->pixmap().isNull();
    }
    QWidget* popup() { return Find<QWidget>(form1(), "Panel_fangdazhaopian"); }
};

TEST_F(PhotoWindowsTest, WithoutTemplatesTheImportSaysSoAndTheWindowStaysClosed) {
    form1()->ImportPhotos();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, "导入照片");
    EXPECT_EQ(dialogs.messages[0].text, "没有找到模板，导入模板后再导入");
    EXPECT_EQ(dialogs.messages[0].buttons, QStringList{"确定"});
    EXPECT_FALSE(form3()->isVisible());
}

TEST_F(PhotoWindowsTest, MenuEntryOpensThePhotoWindowModallyAndItsListBecomesThePhotoSummary) {
    importSeaside();
    const QStringList files{jpeg("beach.jpg"), png("logo.png")};
    bool wasModal = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == form3() && !wasModal) {
            wasModal = true;
            importThroughWindow(files);
            Click(button("suiButton4")); // "退出"
        }
    });
    poll.start();
    form1()->ImportPhotos();
    poll.stop();

    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(form3()->isVisible());
    EXPECT_EQ(dialogs.openCaption, "导入照片");
    // The filter takes both types and nothing else; the dialog matches it in any letter case.
    const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)$"));
    const QStringList globs = patterns.match(dialogs.openFilter).captured(1).split(QLatin1Char(' '));
    auto accepted = [&](const QString& name) {
        for (const QString& glob : globs)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(glob),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(name)
                    .hasMatch())
                return true;
        return false;
    };
    EXPECT_TRUE(dialogs.openFilter.startsWith("导入照片(支持多个照片导入)"));
    for (const char* name : {"a.jpg", "b.JPG", "c.Png", "d.png"})
        EXPECT_TRUE(accepted(QString::fromLatin1(name))) << name;
    for (const char* name : {"e.gif", "f.jpeg", "g.jpg.txt"})
        EXPECT_FALSE(accepted(QString::fromLatin1(name))) << name;

    auto* summary = Find<QTreeWidget>(form1(), "suiListView2");
    ASSERT_EQ(summary->topLevelItemCount(), 2);
    EXPECT_EQ(summary->topLevelItem(0)->text(0), "beach");
    EXPECT_EQ(summary->topLevelItem(0)->text(1), "jpg");
    EXPECT_EQ(summary->topLevelItem(1)->text(0), "logo");
    EXPECT_EQ(summary->topLevelItem(1)->text(1), "png");
}

TEST_F(PhotoWindowsTest, PhotoListShowsTheColumnsAndEveryButtonIsNamedByItsText) {
    importSeaside();
    openPhotoWindow();
    auto* list = Find<TableListView>(form3(), "suiListView1");
    const QStringList titles{"名称", "类型", "宽度", "高度", "Width", "Height", "路径"};
    ASSERT_EQ(list->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(list->headerItem()->text(c), titles[c]);
    const int widths[] = {200, 125, 150, 150, 150, 150};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(list->columnWidth(c), widths[c]) << c;
    for (const char* name : {"suiButton1", "suiButton2", "suiButton3", "suiButton4"}) {
        QPushButton* b = button(name);
        EXPECT_EQ(b->accessibleName(), b->text()) << name;
    }
    EXPECT_EQ(button("suiButton1")->text(), "导入照片");
    EXPECT_EQ(button("suiButton2")->text(), "删除照片");
    EXPECT_EQ(button("suiButton3")->text(), "全部删除");
    EXPECT_EQ(button("suiButton4")->text(), "退出");
    Click(button("suiButton4"));
    EXPECT_FALSE(form3()->isVisible());
}

TEST_F(PhotoWindowsTest, JpgPhotosAloneFitNothingUntilAPngPhotoComes) {
    importSeaside();
    openPhotoWindow();
    importThroughWindow({jpeg("one.jpg", Qt::red), jpeg("two.JPG", Qt::blue)});

    EXPECT_EQ(messageTexts(), QStringList{"至少导入一个 PNG 格式的照片"});
    EXPECT_EQ(dialogs.messages[0].caption, "导入照片");
    EXPECT_EQ(slotColumn(4), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(slotColumn(5), (QStringList{"0", "0", "0", "0"}));
    EXPECT_FALSE(project.missingPngPhotoFlag); // reported, so cleared
    auto* list = Find<TableListView>(form3(), "suiListView1");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "two");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "JPG");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "320");
    EXPECT_TRUE(boxShowsPicture(1));
    EXPECT_TRUE(boxShowsPicture(2));
    EXPECT_FALSE(boxShowsPicture(3));

    dialogs.messages.clear();
    importThroughWindow({png("three.png")});
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(slotColumn(4), (QStringList{"1", "2", "1", "3"}));
    EXPECT_EQ(slotColumn(5), (QStringList{"1", "1", "1", "1"}));
    for (const char* slot : {"zp1.jpg", "zp2.jpg", "zp3.jpg", "zp4.png"}) {
        const QString file = TemplateFolder(project, 1) + QLatin1Char('/') + QString::fromLatin1(slot);
        EXPECT_FALSE(ImageProcessor::PictureSize(file).isEmpty()) << slot;
    }
    // The bar ran over one file and the four slots.
    auto* bar = Find<QProgressBar>(windows->form5, "suiProgressBar1");
    EXPECT_EQ(bar->maximum(), 1 + 4);
    EXPECT_EQ(bar->value(), 1 + 4);
    // The PNG photo's thumbnail is in the strip like the others.
    EXPECT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.JPG", "pic3.png"}));
    EXPECT_TRUE(boxShowsPicture(3));
    EXPECT_EQ(stripBox(3)->pixmap().size(), QSize(31, 47));
}

TEST_F(PhotoWindowsTest, UseAllPhotosRepeatsTheTemplatesUntilEveryPhotoHasASlot) {
    auto* box = Find<QCheckBox>(form1(), "CheckBox_quanbuzhaopian");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "使用全部照片");
    EXPECT_EQ(box->accessibleName(), box->text());
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isChecked()); // off unless the user asks
    EXPECT_FALSE(project.useAllPhotos);

    // Which photo numbers the jpg slots hold, and how many templates there are.
    auto jpgPhotosInSlots = [this] {
        QSet<int> photos;
        const TextTable& slots = project.zhaopiandaxiao_suiListView;
        for (int row = 0; row < slots.count(); ++row)
            if (slots.subItem(row, SlotColumn::Type) == QLatin1String("jpg"))
                photos.insert(slots.subItem(row, SlotColumn::Photo).toInt());
        return photos;
    };
    auto allFitted = [this] { return !slotColumn(SlotColumn::Fitted).contains(QStringLiteral("0")); };
    importSeaside(); // three jpg slots and one png slot
    openPhotoWindow();
    QStringList files{png("p.png")};
    for (int i = 1; i <= 5; ++i)
        files << scenery(QStringLiteral("s%1.jpg").arg(i), i);
    importThroughWindow(files);
    // Without the box: one template, two of the five jpg photos have no slot.
    EXPECT_EQ(project.moban_suiListView.count(), 1);
    EXPECT_EQ(jpgPhotosInSlots(), (QSet<int>{2, 3, 4}));

    // Ticking it asks first, saying how many templates come and the new length; "取消" leaves
    // the album and the box as they were.
    dialogs.messages.clear();
    dialogs.answer = [](const RecordingDialogs::Message&) { return 2; };
    Click(box);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, "使用全部照片");
    EXPECT_EQ(dialogs.messages[0].text,
              "为了用上全部照片,将再导入 1 个模板(共 2 个模板),相册时长由 00:12 变为 00:24。是否继续?");
    EXPECT_EQ(dialogs.messages[0].buttons, (QStringList{"继续", "取消"}));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(project.useAllPhotos);
    EXPECT_EQ(project.moban_suiListView.count(), 1);

    // "继续" gives the photos already imported their slots at once: Seaside again.
    dialogs.answer = {};
    Click(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(project.useAllPhotos);
    EXPECT_EQ(project.moban_suiListView.count(), 2);
    EXPECT_EQ(jpgPhotosInSlots(), (QSet<int>{2, 3, 4, 5, 6}));
    EXPECT_TRUE(allFitted());
    EXPECT_EQ(Find<QTreeWidget>(form1(), "suiListView1")->topLevelItemCount(), 2);

    // While it is on, an import brings as many templates as its photos need.
    files.clear();
    for (int i = 6; i <= 9; ++i)
        files << scenery(QStringLiteral("s%1.jpg").arg(i), i);
    importThroughWindow(files);
    // Four new photos, no free slot: two more Seasides, the new photos first in their slots.
    EXPECT_EQ(project.moban_suiListView.count(), 4);
    EXPECT_EQ(jpgPhotosInSlots(), (QSet<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(allFitted());
    auto* bar = Find<QProgressBar>(windows->form5, "suiProgressBar1");
    EXPECT_EQ(bar->value(), bar->maximum());

    // A template the user imports is no copy.
    {
        SilentJobHost host;
        ASSERT_EQ(ImportTemplates(project, {kSpring}, host).imported, 1);
        FinishTemplateImport(project);
    }
    ASSERT_EQ(project.moban_suiListView.count(), 5);

    // Off again: the three copies go, with their folders; Seaside and Spring stay, and new
    // photos bring no template.
    Click(box);
    EXPECT_FALSE(project.useAllPhotos);
    EXPECT_FALSE(box->isChecked());
    ASSERT_EQ(project.moban_suiListView.count(), 2);
    EXPECT_EQ(project.moban_suiListView.subItem(0, TemplateColumn::Name), "Seaside");
    EXPECT_EQ(project.moban_suiListView.subItem(1, TemplateColumn::Name), "Spring");
    EXPECT_EQ(project.templateCount, 2);
    EXPECT_EQ(Find<QTreeWidget>(form1(), "suiListView1")->topLevelItemCount(), 2);
    for (int n = 3; n <= 5; ++n)
        EXPECT_FALSE(QDir(TemplateFolder(project, n)).exists()) << n;
    for (int row = 0; row < project.zhaopiandaxiao_suiListView.count(); ++row)
        EXPECT_LE(project.zhaopiandaxiao_suiListView.caption(row).toInt(), 2);
    importThroughWindow({scenery(QStringLiteral("s10.jpg"), 10)});
    EXPECT_EQ(project.moban_suiListView.count(), 2);
}

TEST_F(PhotoWindowsTest, PendingMissingTypesAreReportedJpgFirstEvenWhenTheDialogIsCancelled) {
    importSeaside();
    openPhotoWindow();
    project.missingJpgPhotoFlag = true;
    project.missingPngPhotoFlag = true;
    importThroughWindow({});
    EXPECT_EQ(messageTexts(), (QStringList{"至少导入一个 JPG 格式的照片", "至少导入一个 PNG 格式的照片"}));
    EXPECT_FALSE(project.missingJpgPhotoFlag);
    EXPECT_FALSE(project.missingPngPhotoFlag);
    EXPECT_FALSE(windows->form5->isVisible());
}

TEST_F(PhotoWindowsTest, DamagedPhotoIsNamedAndSkippedWhileTheOthersAreImportedAndFitted) {
    importSeaside();
    openPhotoWindow();
    const QString broken = photo("broken.jpg", QByteArray("this is not a picture at all"));
    importThroughWindow({jpeg("good.jpg"), broken, png("fine.png")});

    ASSERT_EQ(dialogs.messages.size(), 1) << messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(broken));
    const TextTable& list = project.form3.suiListView1;
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.caption(0), "good");
    EXPECT_EQ(list.caption(1), "fine");
    EXPECT_EQ(slotColumn(5), (QStringList{"1", "1", "1", "1"}));
    EXPECT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.png"}));
}

TEST_F(PhotoWindowsTest, RemovingPhotoTwoOfFourRenumbersTheStripAndRefillsItsSlot) {
    importSeaside();
    openPhotoWindow();
    importThroughWindow(
        {jpeg("p1.jpg", Qt::red), jpeg("p2.jpg", Qt::green), jpeg("p3.jpg", Qt::blue), png("p4.png")});
    ASSERT_EQ(slotColumn(4), (QStringList{"1", "2", "3", "4"}));
    ASSERT_EQ(slotColumn(5), (QStringList{"1", "1", "1", "1"}));
    const QByteArray thirdThumb = ReadAll(drive.dataRoot() + QStringLiteral("vardex/vaxo/pic/pic3.jpg"));
    const QByteArray fourthThumb = ReadAll(drive.dataRoot() + QStringLiteral("vardex/vaxo/pic/pic4.png"));
    const QByteArray slot3 = ReadAll(TemplateFolder(project, 1) + QStringLiteral("/zp3.jpg"));

    // Nothing selected: the button does nothing.
    auto* list = Find<TableListView>(form3(), "suiListView1");
    list->refresh(); // the view shows the table's own selection before it is cleared
    list->clearSelection();
    ASSERT_EQ(project.form3.suiListView1.selected(), -1);
    dialogs.messages.clear();
    Click(button("suiButton2"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();

    // Cancelled confirmation: nothing changes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    ASSERT_EQ(project.form3.suiListView1.selected(), 1);
    dialogs.answer = [](const RecordingDialogs::Message&) { return 2; };
    Click(button("suiButton2"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, "删除照片");
    EXPECT_EQ(dialogs.messages[0].text, "删除此照片可能会影响到模板中已添加的照片,是否删除此照片.");
    EXPECT_EQ(dialogs.messages[0].buttons, (QStringList{"删除照片", "取消删除"}));
    EXPECT_EQ(project.daoruzhaopian_suiListView.count(), 4);
    EXPECT_EQ(slotColumn(5), (QStringList{"1", "1", "1", "1"}));

    // Confirmed: TForm4 runs modally with its pauses and closes itself.
    dialogs.answer = {};
    TForm4* form4 = windows->form4;
    bool sawModal = false;
    int largestStep = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == form4) {
            sawModal = true;
            largestStep = std::max(largestStep, form4->progressBar()->value());
        }
    });
    poll.start();
    QElapsedTimer took;
    took.start();
    Click(button("suiButton2"));
    const qint64 elapsed = took.elapsed();
    poll.stop();
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(form4->isVisible());
    EXPECT_GE(elapsed, 3000); // one second before the first step and a pause after each of three steps
    EXPECT_GE(largestStep, 2);
    // Four removal steps, then one for the slot filled again.
    EXPECT_EQ(form4->progressBar()->maximum(), 5);
    EXPECT_EQ(form4->progressBar()->value(), 5);

    EXPECT_EQ(project.form3.suiListView1.count(), 3);
    EXPECT_EQ(project.daoruzhaopian_suiListView.count(), 3);
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(project.form3.suiListView1.caption(1), "p3");
    // Photo 2's slot takes a remaining JPG photo again, so the album stays playable; the others
    // keep their pictures and follow their photo's number.
    EXPECT_EQ(slotColumn(4), (QStringList{"1", "1", "2", "3"}));
    EXPECT_EQ(slotColumn(5), (QStringList{"1", "1", "1", "1"}));
    EXPECT_FALSE(QImage(TemplateFolder(project, 1) + QStringLiteral("/zp2.jpg")).isNull());
    EXPECT_EQ(ReadAll(TemplateFolder(project, 1) + QStringLiteral("/zp3.jpg")), slot3);
    EXPECT_EQ(dialogs.messages.size(), 2)
        << messageTexts().join(QLatin1Char('|')).toStdString(); // the two asks
    EXPECT_EQ(thumbFolder(), (QStringList{"pic1.jpg", "pic2.jpg", "pic3.png"}));
    EXPECT_EQ(ReadAll(drive.dataRoot() + QStringLiteral("vardex/vaxo/pic/pic2.jpg")), thirdThumb);
    EXPECT_EQ(ReadAll(drive.dataRoot() + QStringLiteral("vardex/vaxo/pic/pic3.png")), fourthThumb);
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(boxShowsPicture(k)) << k;
    EXPECT_FALSE(boxShowsPicture(4));
}

TEST_F(PhotoWindowsTest, RemoveAllAnsweredBothWays) {
    importSeaside();
    openPhotoWindow();

    // An empty list asks nothing.
    Click(button("suiButton3"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    importThroughWindow({jpeg("a.jpg"), jpeg("b.jpg"), png("c.png")});
    ASSERT_EQ(slotColumn(5), (QStringList{"1", "1", "1", "1"}));
    struct Case {
        int answer;
        bool removed;
    } cases[] = {{2, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dialogs.messages.clear();
        dialogs.answer = [&c](const RecordingDialogs::Message&) { return c.answer; };
        Click(button("suiButton3"));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].caption, "删除照片");
        EXPECT_EQ(dialogs.messages[0].text, "删除全部照片会影响到模板中已添加的照片,是否删除全部照片.");
        EXPECT_EQ(dialogs.messages[0].buttons, (QStringList{"删除全部", "取消删除"}));
        EXPECT_EQ(project.daoruzhaopian_suiListView.count(), c.removed ? 0 : 3);
        EXPECT_EQ(project.form3.suiListView1.count(), c.removed ? 0 : 3);
        EXPECT_EQ(slotColumn(4),
                  c.removed ? QStringList({"0", "0", "0", "0"}) : QStringList({"1", "2", "1", "3"}));
        EXPECT_EQ(slotColumn(5),
                  c.removed ? QStringList({"0", "0", "0", "0"}) : QStringList({"1", "1", "1", "1"}));
        EXPECT_EQ(thumbFolder().size(), c.removed ? 0 : 3);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(boxShowsPicture(k), !c.removed) << k;
        EXPECT_EQ(Find<TableListView>(form3(), "suiListView1")->topLevelItemCount(), c.removed ? 0 : 3);
    }
    EXPECT_EQ(project.jpgRoundRobin, 0);
    EXPECT_EQ(project.pngRoundRobin, 0);

    // The next import starts the rotation at the first photo again.
    dialogs.answer = {};
    dialogs.messages.clear();
    importThroughWindow({jpeg("x.jpg"), jpeg("y.jpg"), png("z.png")});
    EXPECT_EQ(slotColumn(4), (QStringList{"1", "2", "1", "3"}));
}

TEST_F(PhotoWindowsTest, HoverOverAThumbnailOpensThePopupAboveItWithTheNameAndThePhotoFitted) {
    importSeaside();
    openPhotoWindow();
    QStringList files;
    for (int i = 1; i <= 29; ++i)
        files << scenery(QStringLiteral("photo%1.jpg").arg(i), i);
    files << png(QStringLiteral("photo30.png"));
    importThroughWindow(files);
    ASSERT_EQ(project.form3.suiListView1.count(), 30);
    keepScreenshot(form3(), "photo_window.png");
    Click(button("suiButton4"));
    for (int k = 1; k <= 26; ++k)
        EXPECT_TRUE(boxShowsPicture(k)) << k;
    // A big photo for thumbnail 13, so the popup shows it shrunk into 224 x 167.
    const QString big = jpeg(QStringLiteral("big.jpg"), Qt::magenta, {1600, 1200});
    project.form3.suiListView1.setSubItem(12, 5, big);

    // Left edge: the thumbnail's, less the left offset 2 (none for thumbnail 1) and the shift of
    // the right-hand thumbnails; bottom 8 pixels above the thumbnail.
    struct Case {
        int k;
        int leftOfThumbnail;
    } cases[] = {{1, 0},    {2, 2},  {10, 2},  {11, 37},  {12, 105},
                 {13, 175}, {14, 2}, {24, 37}, {25, 105}, {26, 175}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        MoveOver(Find<QWidget>(form1(), "Image1")); // the background hides the popup
        EXPECT_FALSE(popup()->isVisible());
        QLabel* box = stripBox(c.k);
        MoveOver(box);
        ASSERT_TRUE(popup()->isVisible());
        EXPECT_EQ(popup()->size(), QSize(233, 193));
        EXPECT_EQ(popup()->x(), box->x() - c.leftOfThumbnail);
        EXPECT_EQ(popup()->y(), box->y() - 193 - 8);
        EXPECT_GE(popup()->x(), 0);
        EXPECT_LE(popup()->geometry().right(), form1()->width() - 1);
        EXPECT_EQ(Find<QLabel>(popup(), "Label_fangdazhaopian_mingcheng")->text(),
                  project.form3.suiListView1.caption(c.k - 1));
        EXPECT_EQ(project.photoHoverFlags[static_cast<size_t>(c.k - 1)], 0);
    }
    // Thumbnail 13 showed the big photo fitted into the picture control.
    MoveOver(Find<QWidget>(form1(), "Image1"));
    MoveOver(stripBox(13));
    auto* picture = Find<QLabel>(popup(), "TiffProcessor_fangdazhaopian");
    EXPECT_EQ(picture->size(), QSize(224, 167));
    EXPECT_EQ(picture->pixmap().size(), QSize(223, 167));
    EXPECT_TRUE(Near(AverageColour(picture->pixmap().toImage(), {50, 80}), Qt::magenta));
    EXPECT_EQ(Find<QLabel>(popup(), "Label_fangdazhaopian_mingcheng")->text(), "photo13");
    EXPECT_EQ(Find<QLabel>(popup(), "Label_fangdazhaopian_biaoti")->text(), "照片名称:");

    // A further move over the same thumbnail keeps the popup where it is.
    const QPoint at = popup()->pos();
    MoveOver(stripBox(13));
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->pos(), at);

    // Thumbnail 13's popup lies over the right-hand entries: the pointer passes through it to
    // what is beneath, and leaving the thumbnail closes it.
    QWidget* beneath = form1()->childAt(popup()->geometry().center());
    EXPECT_TRUE(beneath && beneath != popup() && !popup()->isAncestorOf(beneath));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(stripBox(13), &leave);
    EXPECT_FALSE(popup()->isVisible());
    MoveOver(stripBox(13)); // back on it: open again
    EXPECT_TRUE(popup()->isVisible());

    MoveOver(Find<QWidget>(form1(), "Image1"));
    MoveOver(stripBox(7));
    EXPECT_TRUE(popup()->isVisible());
    keepScreenshot(form1(), "main_window_photos.png");
}

TEST_F(PhotoWindowsTest, PngThumbnailShowsInTheStripAndOpensThePopup) {
    importSeaside();
    openPhotoWindow();
    importThroughWindow({jpeg("a.jpg"), png("flower.png", Qt::green, {300, 200})});
    Click(button("suiButton4"));
    ASSERT_TRUE(boxShowsPicture(2));
    EXPECT_EQ(stripBox(2)->pixmap().size(), QSize(57, 38));
    MoveOver(stripBox(2));
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(Find<QLabel>(popup(), "Label_fangdazhaopian_mingcheng")->text(), "flower");
    EXPECT_EQ(Find<QLabel>(popup(), "TiffProcessor_fangdazhaopian")->pixmap().size(), QSize(224, 149));
}

} // namespace
} // namespace lumivex::test

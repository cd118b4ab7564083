/*
 * Drives the assembled windows as a user would, with hover moves, clicks and waits, and reads the
 * outcome from widget state, the project's fields and the recorded dialogs, URLs and exit codes.
 * Tests of creation and startup call makeWindows and decide themselves when the main window is
 * shown; the tests of its controls call showMainWithoutIntro first. A dialog's answer has to be
 * set before the click that raises it. The font test at the end uses no fixture and checks the
 * typeface behind the Chinese captions.
 */
#include "app/intro_window.h"
#include "settings/settings_window.h"
#include "shell_fixture.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace lumivex::test {
namespace {

// Takes the fixture's default setup; the separate suite name is needed because GoogleTest wants
// one fixture class per suite, and MissingDataTest sets the fixture up differently.
class MainWindowTest : public ShellFixture {};

TEST_F(MainWindowTest, WindowsAreCreatedInOrderWithTheirCaptionsAndSizes) {
    makeWindows();
    struct Expected {
        // QMetaObject reports a class with its namespace, so the table has to spell out lumivex::
        // in front of each name.
        const char* className;
        const char* caption;
        int w, h;
    };
    // Rows are matched by position in creation order, not by the number in the form's name: index
    // 8 is TForm10, as there is no TForm9 between.
    const Expected expected[] = {
        {"lumivex::TForm1", "《Lumivex》", 899, 675}, {"lumivex::TForm2", "导入模板", 608, 201},
        {"lumivex::TForm3", "导入照片", 804, 498},    {"lumivex::TForm4", "删除图片", 534, 208},
        {"lumivex::TForm5", "导入照片", 543, 232},    {"lumivex::TForm6", "删除模版", 534, 208},
        {"lumivex::TForm7", "导入音乐", 840, 525},    {"lumivex::TForm8", "导入歌词", 825, 530},
        {"lumivex::TForm10", "导入音乐", 545, 227},   {"lumivex::TForm11", "LRC 歌词", 545, 227},
        {"lumivex::TForm12", "预览歌词", 815, 390},   {"lumivex::TForm13", "系统设置", 586, 350},
        {"lumivex::TfrmMain", "正在制作", 640, 300},  {"lumivex::TForm17", "软件简介", 620, 690},
    };
    const std::vector<QWidget*> order = windows->inOrder();
    // Stops here on a different count, since the loop below would otherwise index past the end of
    // the table.
    ASSERT_EQ(order.size(), std::size(expected));
    for (size_t i = 0; i < order.size(); ++i) {
        QWidget* w = order[i];
        SCOPED_TRACE(expected[i].className);
        EXPECT_STREQ(w->metaObject()->className(), expected[i].className);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(expected[i].caption));
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        if (i == 0)
            continue; // showing the main window would start the program
        // A deliberately wrong size first: finding the designed size after show proves the window
        // enforces it and did not merely happen to have it.
        w->resize(100, 100);
        w->show();
        EXPECT_EQ(w->size(), QSize(expected[i].w, expected[i].h));
        // The standard title bar shows the window's caption.
        auto* caption = w->findChild<QLabel*>(QStringLiteral("Label16_name"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), w->windowTitle());
        w->hide();
    }
    // The loop skipped the main window's size, so it is checked here unshown; the size must
    // therefore be set by construction.
    EXPECT_EQ(windows->form1->size(), QSize(899, 675));
}

TEST_F(MainWindowTest, StartupFindsTheDataRootCleansAndOpensTheIntroAboutOneSecondLater) {
    // This file and the next are planted before the windows exist, so that their absence later
    // proves the startup cleaning ran.
    const QString leftover =
        TempDrive::writeFile(drive.dataRoot() + QStringLiteral("vardex/vaxo/pic/old.jpg"), "x");
    TempDrive::writeFile(drive.dataRoot() + QStringLiteral("vardex/vaxo/xj_t/xj_t1/tp01.dll"), "x");
    makeWindows();
    TForm17* intro = windows->form17;

    QElapsedTimer sinceShow;
    // -1 means the intro has not been seen yet; the first poll that finds it stores the elapsed
    // time.
    qint64 openedAfter = -1;
    bool introWasShownModally = false;
    // The intro is modal, so it is watched from a timer, which still fires while a nested event
    // loop runs and can close the intro from inside it.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The check for a negative time lets this branch run once; without it the ticks, 10 ms
        // apart, could click the close area again.
        if (openedAfter < 0 && QApplication::activeModalWidget() == intro) {
            openedAfter = sinceShow.elapsed();
            introWasShownModally = intro->isVisible() && intro->isModal();
            Click(intro->findChild<QWidget*>(QStringLiteral("Label_guanbi"))); // closes with its title bar
        }
    });
    poll.start();
    // Started before show, so the measured time includes the whole wait and the poll never reads a
    // clock that has not been started.
    sinceShow.start();
    windows->form1->show();
    ASSERT_TRUE(WaitFor([&] { return openedAfter >= 0 && !intro->isVisible(); }));

    EXPECT_TRUE(introWasShownModally);
    // Only a lower bound, so a slow machine cannot fail it. Qt's default coarse timers may fire 5
    // percent early, 950 ms for this interval, and 900 leaves room for that.
    EXPECT_GE(openedAfter, 900); // Timer5 waits one second after the first show
    EXPECT_EQ(windows->form1->timer5()->interval(), 1000);
    EXPECT_FALSE(windows->form1->timer5()->isActive()); // one tick only
    EXPECT_EQ(project.form1.Edit3, drive.dataRoot());
    EXPECT_FALSE(QFileInfo::exists(leftover));
    // QDir::isEmpty counts subfolders as entries, so the planted xj_t1 folder must be gone along
    // with its file.
    EXPECT_TRUE(QDir(drive.dataRoot() + QStringLiteral("vardex/vaxo/xj_t")).isEmpty());
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    auto* memo = intro->findChild<QPlainTextEdit*>(QStringLiteral("suiMemo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("Lumivex")));
}

class MissingDataTest : public ShellFixture {
  protected:
    // The false argument sets the fixture up without the data folder, the condition the test below
    // depends on.
    MissingDataTest() : ShellFixture(false) {}
};

TEST_F(MissingDataTest, WithoutTheDataFolderTheProgramSaysSoAndEndsWithAFailureCode) {
    makeWindows();
    windows->form1->show();
    // The exit code is recorded while the test process keeps running, which is why the window can
    // still be examined afterwards.
    ASSERT_TRUE(WaitFor([this] { return !exitCodes.empty(); }));
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("vardex")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("lumivex-install-data")));
    EXPECT_FALSE(windows->form1->isEnabled());
    // With Timer5 idle, the intro cannot open on top of the failed start.
    EXPECT_FALSE(windows->form1->timer5()->isActive());
}

TEST_F(MainWindowTest, RightColumnHoverPutsTheBarAtTheEntryOffset) {
    showMainWithoutIntro();
    QWidget* bar = Find(form1(), "Image_1_1_anniu");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->size(), QSize(168, 32));
    // barOffset is the distance below a base position that starts at 0 here and is changed after
    // the loop.
    const struct {
        const char* label;
        const char* caption;
        const char* hint;
        int barOffset;
    } entries[] = {
        {"Label1_anniumingcheng", "导入模板", "支持多个模板文件同时导入", 53},
        {"Label7_anniumingcheng", "导入照片", "支持多个照片文件同时导入", 84},
        {"Label8_anniumingcheng", "导入音乐", "支持多个音乐文件同时导入", 116},
        {"Label4_anniumingcheng", "导入歌词", "支持多个歌词文件同时导入", 147},
        {"Label6_anniumingcheng", "同步效果", "支持二种同步效果", 222},
        {"Label11_anniumingcheng", "画面质量", "支持画面质量设置", 254},
        {"Label16_anniumingcheng", "制作 AVI", "输出AVI格式的相册", 298},
        {"Label15_anniumingcheng", "制作 VCD", "输出VCD格式的相册", 329},
        {"Label14_anniumingcheng", "制作SVCD", "输出SVCD格式的相册", 360},
        {"Label13_anniumingcheng", "制作 DVD", "输出DVD格式的相册", 391},
        {"Label18_anniumingcheng", "制作 MP4", "输出MP4格式的相册", 422},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.label);
        auto* label = Find<QLabel>(form1(), e.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(label->toolTip(), QString::fromUtf8(e.hint));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pixelSize(), 14);
        // Back to the background before each entry: the bar must vanish first, or a bar left over
        // from the previous entry could pass for this one's.
        MoveOver(Find(form1(), "Image1"));
        EXPECT_FALSE(bar->isVisible());
        MoveOver(label);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->pos(), QPoint(728, 0 + e.barOffset));
    }
    // The base position comes from the hidden edits.
    project.form1.Edit_1_top = QStringLiteral("10");
    // Label13's offset of 391 plus the new base of 10 gives 401. The window was already shown when
    // the field changed, so the base has to be read at hover time.
    MoveOver(Find(form1(), "Label13_anniumingcheng"));
    EXPECT_EQ(bar->pos(), QPoint(728, 401));
}

// Each button has a flag kept as text in the project. A move over the background sets it to 1; the
// first move over the button finds 1, shows the picture and writes 0; further moves find 0 and
// leave the picture alone.
TEST_F(MainWindowTest, PlayButtonHoverShowsOnTheFirstMoveFromTheBackgroundOnly) {
    showMainWithoutIntro();
    QWidget* play = Find(form1(), "Label17_1_qtjm");
    QWidget* hover = Find(form1(), "Image13_1_qtjm");
    QWidget* background = Find(form1(), "Image1");
    MoveOver(background);
    EXPECT_EQ(project.form1.Edit7_1_qtjm, QStringLiteral("1"));
    MoveOver(play);
    EXPECT_TRUE(hover->isVisible());
    EXPECT_EQ(project.form1.Edit7_1_qtjm, QStringLiteral("0"));

    // Something else clears the highlights; further moves over the button do not rebuild the picture.
    MoveOver(Find(form1(), "hm_Image"));
    // hm_Image hides the picture without setting the flag back to 1, so the two moves that follow
    // must change nothing.
    EXPECT_FALSE(hover->isVisible());
    MoveOver(play);
    MoveOver(play);
    EXPECT_FALSE(hover->isVisible());

    // Back over the background re-arms it.
    MoveOver(background);
    MoveOver(play);
    EXPECT_TRUE(hover->isVisible());

    // The stop button works the same with its own flag and picture.
    MoveOver(background);
    MoveOver(Find(form1(), "Label17_2_qtjm"));
    EXPECT_TRUE(Find(form1(), "Image13_2_qtjm")->isVisible());
    EXPECT_FALSE(hover->isVisible());
    EXPECT_EQ(project.form1.Edit7_2_qtjm, QStringLiteral("0"));
}

TEST_F(MainWindowTest, TitleHotAreasShowOneHoverPictureEach) {
    showMainWithoutIntro();
    const std::pair<const char*, const char*> areas[] = {{"Labe2_caidan", "Image_caidan"},
                                                         {"Labe2_zuixiaohua", "Image_zuixiaohua"},
                                                         {"Labe2_guanbi", "Image_guanbi"},
                                                         {"Label10_2_qtjm", "Image23_2_qtjm"}};
    // No background move in between: entering one area must itself hide the picture of the area
    // before it.
    for (const auto& [area, picture] : areas) {
        SCOPED_TRACE(area);
        MoveOver(Find(form1(), area));
        // The comparison below is of pointers, not of text. It works because both come from the
        // same array, where each picture name stands once.
        for (const auto& [other, otherPicture] : areas)
            EXPECT_EQ(Find(form1(), otherPicture)->isVisible(), otherPicture == picture) << otherPicture;
    }
    EXPECT_EQ(Find(form1(), "Labe2_zuixiaohua")->toolTip(), QStringLiteral("最小化软件"));
    EXPECT_EQ(Find(form1(), "Labe2_guanbi")->toolTip(), QStringLiteral("退出软件"));
    Click(Find(form1(), "Label10_2_qtjm"));
    // Opened addresses are recorded, so no browser starts during the test.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], QUrl(context.settings.homePage));
}

// Icon-only controls are found by name: the main window's and a secondary window's title bar.
TEST_F(MainWindowTest, IconOnlyControlsAreNamedByTheirTooltip) {
    showMainWithoutIntro();
    struct Case {
        QWidget* window;
        const char* control;
        const char* name;
    };
    QWidget* settings = windows->form13;
    for (const Case& c :
         {Case{form1(), "Label17_1_qtjm", "播放"}, Case{form1(), "Label17_2_qtjm", "停止"},
          Case{form1(), "Label10_2_qtjm", "查看模板"}, Case{form1(), "Labe2_zuixiaohua", "最小化软件"},
          Case{form1(), "Labe2_guanbi", "退出软件"}, Case{form1(), "Labe2_caidan", "菜单"},
          Case{settings, "Label_zhuye", "访问主页"}, Case{settings, "Label_zuixiaohua", "最小化"},
          Case{settings, "Label_guanbi", "关闭"}}) {
        QWidget* w = Find(c.window, c.control);
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr) << c.control;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.control;
        // The accessible name is required in every case, but a tooltip is optional; where there is
        // one, the two must not drift apart.
        if (!w->toolTip().isEmpty()) {
            EXPECT_EQ(w->toolTip(), a->text(QAccessible::Name)) << c.control;
        }
    }
}

TEST_F(MainWindowTest, DropDownMenuOpensHighlightsAndHides) {
    showMainWithoutIntro();
    QWidget* panel = Find(form1(), "Panel_caidan");
    QWidget* selection = Find(form1(), "Image_yidongbeijing");
    auto* exitEntry = Find<QLabel>(form1(), "Label_8_caidan");
    auto* introEntry = Find<QLabel>(form1(), "Label_1_caidan");
    EXPECT_FALSE(panel->isVisible());
    Click(Find(form1(), "Labe2_caidan"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(selection->isVisible());
    EXPECT_EQ(exitEntry->text(), QStringLiteral("退出软件"));

    MoveOver(exitEntry);
    EXPECT_TRUE(selection->isVisible());
    // The highlight is placed relative to the hovered label, 5 pixels above it, so a label at y
    // 100 would put it at 95.
    EXPECT_EQ(selection->y(), exitEntry->y() - 5);
    EXPECT_EQ(exitEntry->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(introEntry->palette().color(QPalette::WindowText), QColor(Qt::black));
    MoveOver(introEntry);
    EXPECT_EQ(selection->y(), introEntry->y() - 5);
    // Moving on must also restore the colour of the entry just left, or white text would stay
    // behind without its highlight.
    EXPECT_EQ(exitEntry->palette().color(QPalette::WindowText), QColor(Qt::black));

    MoveOver(Find(form1(), "Image1"));
    EXPECT_FALSE(panel->isVisible());

    // Its exit entry hides it and asks for the exit confirmation.
    dialogs.answer = [](const RecordingDialogs::Message&) { return 2; };
    // The hover over the background closed the menu, so it is opened again before the entry is
    // clicked.
    Click(Find(form1(), "Labe2_caidan"));
    Click(exitEntry);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("退出软件"));
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(MainWindowTest, ExitConfirmationNoDoesNothingAndYesEndsWithZero) {
    showMainWithoutIntro();
    // An answer is the position of the button counted from 1: 2 is 否 and 1 is 是, in the order
    // checked below.
    dialogs.answer = [](const RecordingDialogs::Message&) { return 2; };
    Click(Find(form1(), "Labe2_guanbi"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("退出软件"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("您是否真的想要退出软件?"));
    EXPECT_EQ(dialogs.messages[0].buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(form1()->isVisible());

    dialogs.answer = [](const RecordingDialogs::Message&) { return 1; };
    Click(Find(form1(), "Labe2_guanbi"));
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_FALSE(form1()->isVisible());
}

TEST_F(MainWindowTest, PhotoStripNumbersThumbnailsAndKeepsOnlyTheHoveredFlag) {
    showMainWithoutIntro();
    const auto& names = TForm1::ThumbnailNames();
    // The widget names do not follow the photo numbers: Image21 is photo 5 and Image18 is photo 8.
    // Photo n is stored at index n - 1.
    const std::pair<const char*, int> spotChecks[] = {{"Image14", 1},  {"Image21", 5},  {"Image18", 8},
                                                      {"Image26", 13}, {"Image39", 14}, {"Image27", 26}};
    for (const auto& [name, number] : spotChecks)
        EXPECT_STREQ(names[static_cast<size_t>(number - 1)], name);
    for (int n = 1; n <= 26; ++n)
        EXPECT_STREQ(names[static_cast<size_t>(n - 1)], kPhotoStripBoxes[n - 1]) << n;
    for (int n = 1; n <= 26; ++n) {
        QWidget* box = Find(form1(), kPhotoStripBoxes[n - 1]);
        EXPECT_EQ(box->size(), QSize(57, 50));
        // The strip has two rows of 13. Image39 is photo 14, the first of the lower row, so
        // exactly photos 1 to 13 lie above it.
        EXPECT_EQ(box->y() < Find(form1(), "Image39")->y(), n <= 13) << n;
    }
    // Cleared first, so that each 1 found below was written by the hover.
    project.photoHoverFlags.fill(0);
    MoveOver(Find(form1(), "Image20"));
    // Image20 is photo 6, index 5: the hover must set the other 25 flags to 1 and leave this one
    // at 0.
    EXPECT_EQ(project.form1.Edit_fangdazhaopian_id, QStringLiteral("6"));
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(project.photoHoverFlags[static_cast<size_t>(i)], i == 5 ? 0 : 1) << i;
}

TEST_F(MainWindowTest, SummaryListsShowTheProjectTablesAndTheTimeDisplayStartsAtZero) {
    showMainWithoutIntro();
    // The tables are filled directly, without an import window, so the refresh below is what
    // brings the rows into the lists.
    project.form1.suiListView1.append(
        {QStringLiteral("春天"), QStringLiteral("mpg"), QStringLiteral("250"), QStringLiteral("3")});
    project.form1.suiListView3.append({QStringLiteral("歌"), QStringLiteral("2")});
    form1()->RefreshSummaryLists();
    auto* templates = Find<QTreeWidget>(form1(), "suiListView1");
    ASSERT_EQ(templates->topLevelItemCount(), 1);
    EXPECT_EQ(templates->topLevelItem(0)->text(0), QStringLiteral("春天"));
    EXPECT_EQ(templates->topLevelItem(0)->text(3), QStringLiteral("3"));
    EXPECT_EQ(Find<QTreeWidget>(form1(), "suiListView3")->topLevelItemCount(), 1);
    // The untouched table must stay empty in its list, which would expose lists wired to the wrong
    // table.
    EXPECT_EQ(Find<QTreeWidget>(form1(), "suiListView2")->topLevelItemCount(), 0);
    EXPECT_EQ(Find<QLabel>(form1(), "Label_xianshishijian")->text(), QStringLiteral("00:00     00:00"));
    EXPECT_EQ(Find<QPushButton>(form1(), "suiButton41")->text(), QStringLiteral("删除模板"));
    EXPECT_EQ(Find<QPushButton>(form1(), "suiButton42")->text(), QStringLiteral("全删模板"));
    EXPECT_EQ(Find(form1(), "TiffProcessor1")->size(), QSize(476, 389));
}

TEST(Fonts, HeitiFallsBackToACjkFaceThatHasEveryCaptionGlyph) {
    skin::InstallFontFallbacks();
    const QFont font = skin::UiFont(14, true);
    // QFont holds only what was requested; QFontInfo tells which family was really chosen, and so
    // whether the fallback took effect.
    EXPECT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("Noto Sans CJK")))
        << QFontInfo(font).family().toStdString();
    QString texts = QStringLiteral(
        "《Lumivex》退出软件您是否真的想要退出软件?是否最小化软件播放停止查看模板删除模板全删模板"
        "系统设置低质量高质量模版长度歌曲长度软件简介访问主页"
        "导入模板支持多个模板文件同时导入导入照片支持多个照片文件同时导入导入音乐支持多个音乐文件同时导入"
        "导入歌词支持多个歌词文件同时导入同步效果支持二种同步效果画面质量支持画面质量设置"
        "制作 AVI输出AVI格式的相册制作 VCD输出VCD格式的相册制作SVCD输出SVCD格式的相册"
        "制作 DVD输出DVD格式的相册制作 MP4输出MP4格式的相册");
    texts += TForm17::IntroText();
    const QFontMetrics metrics(font);
    // This walks UTF-16 units, so the texts must keep to characters of one unit; a longer one
    // would arrive as two halves that no font contains.
    for (const QChar c : texts)
        if (!c.isSpace()) {
            EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
        }
}

} // namespace
} // namespace lumivex::test

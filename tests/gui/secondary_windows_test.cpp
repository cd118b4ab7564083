/*
 * Drives the settings window, its title bar and the message box through their real widgets, and
 * checks geometry, hover pictures, stored settings and returned button numbers. The windows exist
 * only after makeWindows() or showMainWithoutIntro(), so each test calls one of them first.
 * Changes made on the sliders are read back from the shared project, and opened addresses from the
 * fixture's urls list. Modal windows block their caller, so those tests queue a zero timer
 * beforehand that inspects the window from inside its loop and then closes it.
 */
#include "settings/settings_window.h"
#include "shell_fixture.h"
#include "uikit/message_box_dialog.h"
#include "uikit/title_bar_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace lumivex::test {
namespace {

class SecondaryWindowTest : public ShellFixture {};

QSize PictureSize(const QWidget* store, const char* name) {
    return store->findChild<QLabel*>(QString::fromLatin1(name))->pixmap().size();
}

TEST_F(SecondaryWindowTest, TitleBarIsLaidOutHoversOpensHomeAndCloses) {
    makeWindows();
    TForm13* settings = windows->form13;
    settings->show();
    const QWidget* store = windows->form1->pictureStore();
    // The expected places are computed from the real picture sizes. The sizes go in by position,
    // with Image5 ahead of the three Image3_n pictures and none for Image4, so this order has to
    // stay in step with LayoutTitleBar.
    const TitleBarLayout expected =
        LayoutTitleBar(586, 350,
                       {PictureSize(store, "Image1_qtjm"), PictureSize(store, "Image2_qtjm"),
                        PictureSize(store, "Image3_qtjm"), PictureSize(store, "Image5_qtjm"),
                        PictureSize(store, "Image3_1_qtjm"), PictureSize(store, "Image3_2_qtjm"),
                        PictureSize(store, "Image3_3_qtjm")});
    const std::pair<const char*, QRect> placed[] = {
        {"Image1_qtjm", expected.Image1_qtjm},     {"Image2_qtjm", expected.Image2_qtjm},
        {"Image3_qtjm", expected.Image3_qtjm},     {"Image4_qtjm", expected.Image4_qtjm},
        {"Image5_qtjm", expected.Image5_qtjm},     {"Image3_1_qtjm", expected.Image3_1_qtjm},
        {"Image3_2_qtjm", expected.Image3_2_qtjm}, {"Image3_3_qtjm", expected.Image3_3_qtjm},
        {"Label_zhuye", expected.Label_zhuye},     {"Label_zuixiaohua", expected.Label_zuixiaohua},
        {"Label_guanbi", expected.Label_guanbi},   {"Label1_beijing", expected.Label1_beijing},
    };
    for (const auto& [name, rect] : placed) {
        QWidget* w = Find(settings, name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), rect) << name;
    }
    // The pictures are copies of the main window's store.
    EXPECT_EQ(Find<QLabel>(settings, "Image3_3_qtjm")->pixmap().toImage(),
              store->findChild<QLabel*>(QStringLiteral("Image3_3_qtjm"))->pixmap().toImage());
    // QRect::right() is the last column inside the rectangle, so 585 + 1 = 586 means that the
    // picture ends exactly at the window's edge.
    EXPECT_EQ(expected.Image3_3_qtjm.right() + 1, 586);

    const std::pair<const char*, const char*> hot[] = {{"Label_zhuye", "Image3_1_qtjm"},
                                                       {"Label_zuixiaohua", "Image3_2_qtjm"},
                                                       {"Label_guanbi", "Image3_3_qtjm"}};
    // Each hover is checked against all the pictures, so one left over from the label before is
    // caught too. The == compares pointers, not text, which works because both sides come from the
    // same table.
    for (const auto& [label, picture] : hot) {
        MoveOver(Find(settings, label));
        for (const auto& [otherLabel, otherPicture] : hot)
            EXPECT_EQ(Find(settings, otherPicture)->isVisible(), otherPicture == picture)
                << label << otherPicture;
    }
    MoveOver(Find(settings, "Panel1_qtjm"));
    for (const auto& [label, picture] : hot)
        EXPECT_FALSE(Find(settings, picture)->isVisible()) << picture;

    Click(Find(settings, "Label_zhuye"));
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], QUrl(QStringLiteral("https://lumivex.app/")));
    Click(Find(settings, "Label_guanbi"));
    EXPECT_FALSE(settings->isVisible());
}

TEST_F(SecondaryWindowTest, SettingsTrackBarsSetTheThreeSettingsAndBack) {
    makeWindows();
    TForm13* settings = windows->form13;
    settings->show();
    struct Bar {
        const char* name;
        int left;
        const char* top;
        const char* bottom;
    };
    const Bar bars[] = {{"suiTrackBar1", 32, "低质量", "高质量"},
                        {"suiTrackBar2", 216, "PAL", "NTSC"},
                        {"suiTrackBar3", 400, "模版长度", "歌曲长度"}};
    for (const Bar& b : bars) {
        auto* bar = Find<QSlider>(settings, b.name);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->geometry(), QRect(b.left, 48, 18, 200));
        EXPECT_EQ(bar->orientation(), Qt::Vertical);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 1);
        EXPECT_EQ(bar->value(), 0);
        QStringList labels;
        // The captions are found by position: a label belongs to a bar when its middle lies on the
        // middle of the 18 pixel wide slider, for the first bar at 32 + 9 = 41. Moving a slider
        // means moving its captions as well.
        for (QLabel* l : bar->parentWidget()->findChildren<QLabel*>())
            if (l->x() + l->width() / 2 == b.left + 9)
                labels << l->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(b.top)) && labels.contains(QString::fromUtf8(b.bottom)))
            << b.name;
    }
    auto bar = [&](int i) { return Find<QSlider>(settings, bars[i].name); };
    EXPECT_EQ(Find(settings, "Panel1")->size(), QSize(449, 281));

    bar(0)->setFocus();
    // setValue() signals a change just as a drag does, so the project has to follow at once, with
    // no button to confirm.
    bar(0)->setValue(1);
    EXPECT_EQ(project.qualitySetting, 1);
    bar(1)->setValue(1);
    EXPECT_EQ(project.tvStandard, QStringLiteral("NTSC"));
    bar(2)->setValue(1);
    EXPECT_EQ(project.lengthMode, 1);

    // Closing and opening again keeps the choice: the show work does not reset anything.
    settings->hide();
    settings->show();
    EXPECT_EQ(bar(1)->value(), 1);
    EXPECT_EQ(project.tvStandard, QStringLiteral("NTSC"));

    // All three bars stand at 1 here, so each call is a real change; setting a slider to the value
    // it already has signals nothing.
    for (int i = 0; i < 3; ++i)
        bar(i)->setValue(0);
    EXPECT_EQ(project.qualitySetting, 0);
    EXPECT_EQ(project.tvStandard, QStringLiteral("PAL"));
    EXPECT_EQ(project.lengthMode, 0);
}

TEST_F(SecondaryWindowTest, MenuEntriesOpenTheSettingsWindowModally) {
    showMainWithoutIntro();
    for (const char* entry : {"Label6_anniumingcheng", "Label11_anniumingcheng"}) {
        bool opened = false;
        // Queued before the click, because the click does not return while the settings window is
        // open. The callback also has to close the window, or the test would hang.
        QTimer::singleShot(0, [&] {
            opened = QApplication::activeModalWidget() == windows->form13;
            Click(windows->form13->findChild<QWidget*>(QStringLiteral("Label_guanbi")));
        });
        Click(Find(form1(), entry));
        EXPECT_TRUE(opened) << entry;
        EXPECT_FALSE(windows->form13->isVisible());
    }
}

TEST_F(SecondaryWindowTest, MessageBoxReturnsTheButtonPressed) {
    makeWindows();
    struct Case {
        QStringList buttons;
        const char* press; // "Button1", "Button2" or the title bar's "Label_guanbi"
        int expected;
    };
    // The title bar's close button counts as the last button: 2 (否) with two buttons, 1 with a
    // single one. Closing a question is thus never taken as a yes.
    const Case cases[] = {
        {{QStringLiteral("是"), QStringLiteral("否")}, "Button1", 1},
        {{QStringLiteral("是"), QStringLiteral("否")}, "Button2", 2},
        {{QStringLiteral("是"), QStringLiteral("否")}, "Label_guanbi", 2},
        {{QStringLiteral("确定")}, "Button1", 1},
        {{QStringLiteral("确定")}, "Label_guanbi", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        MessageBoxDialog box(context);
        QString caption, text;
        bool secondShown = false;
        QStringList shownButtons;
        // Captions and visibility are copied while the box is open, since ask() returns only after
        // the press at the end of this callback. Button2 exists even in a box with one button and
        // is merely hidden, so its text counts only when it is visible.
        QTimer::singleShot(0, [&] {
            caption = box.findChild<QLabel*>(QStringLiteral("Label16_name"))->text();
            text = box.findChild<QLabel*>(QStringLiteral("Label_text"))->text();
            auto* b1 = box.findChild<QPushButton*>(QStringLiteral("Button1"));
            auto* b2 = box.findChild<QPushButton*>(QStringLiteral("Button2"));
            shownButtons << b1->text();
            secondShown = b2->isVisible();
            if (secondShown)
                shownButtons << b2->text();
            Click(box.findChild<QWidget*>(QString::fromLatin1(c.press)));
        });
        const int result =
            box.ask(QStringLiteral("退出软件"), QStringLiteral("您是否真的想要退出软件?"), c.buttons);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(caption, QStringLiteral("退出软件"));
        EXPECT_EQ(text, QStringLiteral("您是否真的想要退出软件?"));
        EXPECT_EQ(shownButtons, c.buttons);
        EXPECT_EQ(secondShown, c.buttons.size() == 2);
    }
}

} // namespace
} // namespace lumivex::test

#pragma once

#include "app/app_windows.h"
#include "app/main_window.h"
#include "model/project.h"
#include "platform/music_player.h"
#include "support/recording_dialogs.h"
#include "support/temp_drive.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace lumivex::test {

// The main window's photo strip boxes, thumbnail 1 to 26: the top row right to left in fours,
// then the bottom row.
inline constexpr const char* kPhotoStripBoxes[26] = {
    "Image14", "Image15", "Image16", "Image17", "Image21", "Image20", "Image19", "Image18", "Image25",
    "Image24", "Image23", "Image22", "Image26", "Image39", "Image38", "Image37", "Image36", "Image35",
    "Image34", "Image33", "Image32", "Image31", "Image30", "Image29", "Image28", "Image27"};
// The main window's right-hand menu entries (their labels' objectNames), top to bottom.
inline constexpr const char* kMenuLabels[11] = {
    "Label1_anniumingcheng",  "Label7_anniumingcheng",  "Label8_anniumingcheng",  "Label4_anniumingcheng",
    "Label6_anniumingcheng",  "Label11_anniumingcheng", "Label16_anniumingcheng", "Label15_anniumingcheng",
    "Label14_anniumingcheng", "Label13_anniumingcheng", "Label18_anniumingcheng"};

// Waits (processing events) until `done` holds or `ms` pass; returns whether it held.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

template <typename T = QWidget> T* Find(const QObject* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A mouse move with no button over the middle of a widget, as the user's pointer makes it.
inline void MoveOver(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(w->rect().center()),
                     w->mapToGlobal(QPointF(w->rect().center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

inline void Click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Runs `body` once `open` has shown its modal window, then closes whatever modal window is
// still up, so a failed check inside the body never leaves the test waiting.
inline void WhileModal(const std::function<void()>& open, const std::function<void()>& body) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        WaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        QWidget* window = QApplication::activeModalWidget();
        body();
        ran = true;
        while (QWidget* w = QApplication::activeModalWidget()) {
            if (w == window)
                break;
            w->close();
        }
        if (window && window->isVisible())
            window->close();
    });
    open();
    EXPECT_TRUE(ran);
}

// Under LUMIVEX_SCREENSHOTS=<folder> (run under Xvfb), a window's picture is kept for the docs.
inline void KeepScreenshot(QWidget* window, const char* name) {
    const QString folder = qEnvironmentVariable("LUMIVEX_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name));
}

// The program's windows over a throw-away drive, with recorded dialogs, URLs and exits.
class ShellFixture : public ::testing::Test {
  protected:
    explicit ShellFixture(bool installData = true) : drive(installData), context(project, dialogs) {
        skin::InstallFontFallbacks();
        // Pictures for the docs show the program's own look.
        if (!qEnvironmentVariableIsEmpty("LUMIVEX_SCREENSHOTS")) {
            QApplication::setFont(skin::UiFont(12));
            qApp->setStyleSheet(skin::StyleSheet());
        }
        context.MediaPlayer1 = &player;
        context.openUrl = [this](const QUrl& url) { urls.push_back(url); };
        context.exitProcess = [this](int code) { exitCodes.push_back(code); };
    }

    void makeWindows() {
        windows = std::make_unique<AppWindows>(context);
        windows->form1->setDriveProvider([this] { return drive.drive(); });
    }

    // Shows the main window, waits for the start-up and keeps the intro page from opening.
    void showMainWithoutIntro() {
        makeWindows();
        windows->form1->show();
        ASSERT_TRUE(WaitFor([this] { return windows->form1->startupDone(); }));
        windows->form1->timer5()->stop();
    }

    TForm1* form1() { return windows->form1.get(); }

    TempDrive drive;
    Project project;
    RecordingDialogs dialogs;
    MusicPlayer player;
    ShellContext context;
    std::vector<QUrl> urls;
    std::vector<int> exitCodes;
    std::unique_ptr<AppWindows> windows;
};

} // namespace lumivex::test

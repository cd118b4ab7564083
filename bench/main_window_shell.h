#pragma once

// The program's windows for a benchmark, as the program opens them: the main window on a
// throw-away drive, its start-up done, every message answered by `answer` (button 1 by default).
#include "app/app_windows.h"
#include "app/main_window.h"
#include "model/project.h"
#include "platform/music_player.h"
#include "support/recording_dialogs.h"
#include "support/temp_drive.h"
#include "uikit/shell_context.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace lumivex::test {

struct MainWindowShell {
    Project project;
    RecordingDialogs dialogs;
    MusicPlayer music;
    ShellContext context{project, dialogs};
    TempDrive drive;
    std::unique_ptr<AppWindows> windows;

    explicit MainWindowShell(std::function<int(const RecordingDialogs::Message&)> answer = {}) {
        dialogs.answer = std::move(answer);
        context.MediaPlayer1 = &music;
        context.openUrl = [](const QUrl&) {};
        context.exitProcess = [](int) {};
        windows = std::make_unique<AppWindows>(context);
        windows->form1->setDriveProvider([this] { return drive.drive(); });
        windows->form1->show();
        QElapsedTimer startup;
        startup.start();
        while (!windows->form1->startupDone() && startup.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        windows->form1->timer5()->stop();
    }
    TForm1& form1() { return *windows->form1; }
};

} // namespace lumivex::test

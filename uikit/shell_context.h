#pragma once

#include "settings/app_settings.h"

#include <QUrl>
#include <functional>

class QWidget;

namespace lumivex {

class MusicPlayer;
class Project;
class UserDialogs;

// What every window of the program is handed: the one project, the settings of the run, the
// dialog seam and the effects that tests replace (opening a web page, ending the process).
struct ShellContext {
    ShellContext(Project& p, UserDialogs& d) : project(p), dialogs(d) {}

    Project& project;
    UserDialogs& dialogs;
    AppSettings settings;
    const QWidget* pictureStore = nullptr; // the main window's hidden Panel1_qtjm
    // The program's one music player, owned by the application; every window that plays a song uses it.
    MusicPlayer* MediaPlayer1 = nullptr;
    std::function<void(const QUrl&)> openUrl;
    std::function<void(int)> exitProcess;
};

} // namespace lumivex

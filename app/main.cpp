#include "app/app_windows.h"
#include "app/main_window.h"
#include "model/project.h"
#include "platform/music_player.h"
#include "storage/install_layout.h"
#include "storage/paths.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"
#include "uikit/skinned_dialogs.h"

#include <QApplication>
#include <QDesktopServices>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The task-bar text; no display name, so window titles stay exactly as set.
    QCoreApplication::setApplicationName(QStringLiteral("Lumivex "));
    lumivex::skin::InstallFontFallbacks();
    lumivex::skin::InstallQtTranslations();
    QApplication::setFont(lumivex::skin::UiFont(12));
    app.setStyleSheet(lumivex::skin::StyleSheet());

    lumivex::Project project;
    project.programFolder = lumivex::ProgramFolder(lumivex::DefaultDrive());
    lumivex::SkinnedDialogs dialogs;
    lumivex::ShellContext context{project, dialogs};
    lumivex::MusicPlayer MediaPlayer1;
    context.MediaPlayer1 = &MediaPlayer1;
    context.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    context.exitProcess = [](int code) { QCoreApplication::exit(code); };
    dialogs.setContext(&context);

    lumivex::AppWindows windows(context);
    windows.form1->show();
    return app.exec();
}

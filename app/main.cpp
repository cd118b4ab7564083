/*
 * Starts the program: it reads the command line, sets up the Qt application and its look, fills
 * the shared context, builds the windows from it and runs the event loop. The objects live on the
 * stack of main(), so they go in reverse order: the windows before the player, context, dialogs
 * and project they were built on, and the application object last.
 */
#include "app/app_windows.h"
#include "app/main_window.h"
#include "model/project.h"
#include "platform/command_line.h"
#include "platform/music_player.h"
#include "storage/install_layout.h"
#include "storage/paths.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"
#include "uikit/skinned_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>

namespace {

// The braces fill the result by position, so the entries must stay in the order of its fields.
lumivex::ProgramInterface Interface() {
    return {
        QStringLiteral("lumivex"),
        {QStringLiteral("[FILE...]")},
        QStringLiteral(
            "Opens the Lumivex window, where photos, songs and LRC lyric files become a video album "
            "made with animated album templates.\n\n"
            "FILEs (template packages, JPG and PNG photos, MP3 songs, LRC lyric files, or folders of "
            "them) are imported after the start-up as files dropped on the window are: by kind, in "
            "that order, through the import windows. The data tree must be installed first "
            "(lumivex-install-data); without it the program says what is missing and exits with 1."),
        {},
        QStringLiteral("Environment:\n"
                       "  LUMIVEX_DRIVE  the folder that holds the data roots (mp_pic1/mp_pic, ...);\n"
                       "                 ~/.local/share/lumivex when unset\n"),
    };
}

} // namespace

int main(int argc, char** argv) {
    lumivex::EnsurePrivateRuntimeFolder();
    // The arguments are read before the application object: --help, --version and a wrong option
    // need no display.
    lumivex::CommandLine commandLine(Interface());
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A value means the command line has already settled the run and becomes the exit code; an
    // empty optional lets the start go on.
    if (const std::optional<int> done = commandLine.parse(arguments))
        return *done;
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
    // QCoreApplication::exit() makes the running event loop return this code, which main() then
    // returns. It has no effect before app.exec() runs.
    context.exitProcess = [](int code) { QCoreApplication::exit(code); };
    // The context needs the dialogs to be built and the dialogs need the context, so the second
    // link is made here.
    dialogs.setContext(&context);

    lumivex::AppWindows windows(context);
    QStringList files;
    for (const QString& file : commandLine.positionalArguments())
        files << QFileInfo(file).absoluteFilePath();
    // Only stores the list; the import starts later from Timer5Timer().
    windows.form1->ImportAfterStartup(files);
    windows.form1->show();
    return app.exec();
}

/*
 * Runs the import inside a modal window: importLyrics stores the paths and starts the timer, and
 * the tick that fires within exec does the work and ends the job.
 */
#include "lyrics/lyric_import_window.h"

#include "lyrics/lyric_import.h"
#include "uikit/shell_context.h"

#include <QTimer>

namespace lumivex {

TForm11::TForm11(ShellContext& context, QWidget* parent)
    : ProgressWindow(context, QStringLiteral("LRC 歌词"), QSize(545, 227),
                     QStringLiteral("正在导入歌词，可能要久一点，请耐心等待一会，完成后此窗口会自动关上。"),
                     parent) {
    Timer1 = addJobTimer("Timer1", 1, [this] { Timer1Timer(); });
}

void TForm11::importLyrics(const QStringList& paths) {
    paths_ = paths;
    resetProgress(0);
    Timer1->start();
    exec();
    Timer1->stop();
}

void TForm11::Timer1Timer() {
    // Stopped first, so that no further tick can start the import again while it runs.
    Timer1->stop();
    RunLyricImport(context_.project, paths_, host());
    finishJob();
}

} // namespace lumivex

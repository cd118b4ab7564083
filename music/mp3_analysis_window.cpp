#include "music/mp3_analysis_window.h"

#include "model/project.h"
#include "music/music_import.h"
#include "uikit/shell_context.h"

#include <QTimer>

namespace lumivex {

TForm10::TForm10(ShellContext& context, QWidget* parent)
    : ProgressWindow(context, QStringLiteral("导入音乐"), QSize(545, 227),
                     QStringLiteral("正在导入音乐并分析音乐文件的音频帧,可能要久一点,请耐心等待一会。"),
                     parent) {
    Timer1 = addJobTimer("Timer1", 1, [this] { Timer1Timer(); });
}

bool TForm10::importSongs(const QStringList& paths) {
    paths_ = paths;
    ok_ = false;
    resetProgress(0);
    Timer1->start();
    exec();
    Timer1->stop();
    return ok_;
}

void TForm10::Timer1Timer() {
    Timer1->stop();
    ok_ = context_.MediaPlayer1 && RunMusicImport(context_.project, *context_.MediaPlayer1, paths_, host());
    // After a failure too: its message has been shown, and an empty bar would only wait.
    finishJob();
}

} // namespace lumivex

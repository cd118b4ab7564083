#pragma once

#include "uikit/progress_window.h"

#include <QStringList>

class QTimer;

namespace lumivex {

// MP3 analysis progress: Timer1's one tick runs the music import job over the chosen files with
// MediaPlayer1. When a file cannot be opened the job stops there and, after its message, the
// window stays open until the user closes it, so the rows imported so far are what remains.
class TForm10 : public ProgressWindow {
    Q_OBJECT
  public:
    explicit TForm10(ShellContext& context, QWidget* parent = nullptr);

    // Shows the window modally and measures `paths` in order. Returns true when every file was
    // imported.
    bool importSongs(const QStringList& paths);

  private:
    void Timer1Timer();

    QTimer* Timer1;
    QStringList paths_;
    bool ok_ = false;
};

} // namespace lumivex

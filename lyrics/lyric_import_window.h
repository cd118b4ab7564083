#pragma once

#include "uikit/progress_window.h"

#include <QStringList>

class QTimer;

namespace lumivex {

// Lyric import progress: Timer1's one tick records the chosen LRC files as candidates and closes
// the window.
class TForm11 : public ProgressWindow {
    Q_OBJECT
  public:
    explicit TForm11(ShellContext& context, QWidget* parent = nullptr);

    // Shows the window modally while `paths` are recorded.
    void importLyrics(const QStringList& paths);

  private:
    void Timer1Timer();

    QTimer* Timer1;
    QStringList paths_;
};

} // namespace lumivex

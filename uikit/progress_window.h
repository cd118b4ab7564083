#pragma once

#include "uikit/gui_job_host.h"
#include "uikit/secondary_window.h"

#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

namespace lumivex {

// A modal progress window: a text, the bar `suiProgressBar1` and one-shot job timers. A timer that
// the caller enables before exec() fires once the window is painted, runs its step of a core job
// through host() (which drives the bar and yields between steps), and either enables the next
// timer or calls finishJob(), which closes the window.
class ProgressWindow : public SecondaryWindow {
    Q_OBJECT
  public:
    ProgressWindow(ShellContext& context, const QString& caption, QSize size, const QString& text,
                   QWidget* parent = nullptr);

    GuiJobHost& host() { return host_; }
    QProgressBar* progressBar() const { return suiProgressBar1; }
    QLabel* textLabel() const { return text_; }

    // Sets the bar to 0 … maximum at position 0.
    void resetProgress(int maximum);

  protected:
    // A disabled one-shot timer with the given objectName; its tick runs `step`.
    QTimer* addJobTimer(const char* name, int intervalMs, std::function<void()> step);
    // Ends the job: stops every job timer and closes the window (the caller's exec() returns).
    void finishJob();
    // A window closed before its job ended (title bar close) stops its armed steps: none runs
    // after the window is gone.
    void hideEvent(QHideEvent* event) override;

    QProgressBar* suiProgressBar1;

  private:
    QLabel* text_;
    GuiJobHost host_;
    QList<QTimer*> timers_;
};

} // namespace lumivex

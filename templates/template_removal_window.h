#pragma once

#include "uikit/progress_window.h"

class QTimer;

namespace lumivex {

// "删除模版": the removal of one template. Timer1 (1 s after the window opens) removes the
// template whose number is in Edit1 from every list, then the window waits a second and closes.
class TForm6 : public ProgressWindow {
    Q_OBJECT
  public:
    explicit TForm6(ShellContext& context, QWidget* parent = nullptr);

    QString Edit1;  // number of the template to remove (hidden field)
    QTimer* Timer1; // the removal job

    // Whether the last run removed its template (false when the window was closed before the job).
    bool removed() const { return removed_; }
    // Arms the job for template k; the caller then shows the window with exec().
    void prepare(int k);

  private:
    void Timer1Timer();

    QTimer* closeTimer_;
    bool removed_ = false;
};

} // namespace lumivex

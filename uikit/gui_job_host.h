#pragma once

#include "model/job_host.h"

class QProgressBar;

namespace lumivex {

class UserDialogs;

// Job host of the windows: a progress bar (optional), the dialog seam for messages, and
// event processing in yield so buttons and timers stay live during a long job.
class GuiJobHost : public JobHost {
  public:
    explicit GuiJobHost(UserDialogs& dialogs, QProgressBar* bar = nullptr) : dialogs_(dialogs), bar_(bar) {}
    void setProgressBar(QProgressBar* bar) { bar_ = bar; }

    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int position) override;
    void yield() override;
    int showMessage(const QString& caption, const QString& text, const QStringList& buttons) override;

  private:
    UserDialogs& dialogs_;
    QProgressBar* bar_;
};

} // namespace lumivex

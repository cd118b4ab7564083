#pragma once

#include <QString>
#include <QStringList>

namespace lumivex {

// The seam between a long core operation and whoever shows it: a progress
// window, a terminal, or a test that records and answers.
class JobHost {
  public:
    virtual ~JobHost() = default;

    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgress(int position) = 0;
    int progress() const { return position_; }
    void advance(int by = 1) { setProgress(position_ + by); }

    // Lets the caller's event loop run (GUI) or redraws a progress bar (CLI).
    virtual void yield() {}

    // A message box: caption, text, one or two button captions. Returns 1 or 2.
    virtual int showMessage(const QString& caption, const QString& text, const QStringList& buttons) = 0;

  protected:
    int position_ = 0;
};

// Shows nothing; every message is answered with button 1.
class SilentJobHost : public JobHost {
  public:
    void setProgressRange(int, int) override {}
    void setProgress(int position) override { position_ = position; }
    int showMessage(const QString&, const QString&, const QStringList&) override { return 1; }
};

} // namespace lumivex

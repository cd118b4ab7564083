#pragma once

#include "photos/photo_import.h"
#include "uikit/progress_window.h"

#include <QStringList>
#include <functional>

class QTimer;

namespace lumivex {

class JobHost;
class Project;

// The assignment and fitting that follow a photo or template import, as two job timers of the
// progress window that ran the import (TForm5, TForm2): Timer2 checks the photo types and assigns
// photos to free slots; Timer3 fits every assigned slot, one bar step per slot. Both end the job
// through `finish`, Timer2 early when a photo type is missing.
class PhotoFittingSteps {
  public:
    // Makes a disabled one-shot job timer of the window (its addJobTimer).
    using AddTimer = std::function<QTimer*(const char* name, std::function<void()> step)>;
    PhotoFittingSteps(Project& project, JobHost& host, const AddTimer& addTimer,
                      std::function<void()> finish);

    // Hands over to the assignment (enables Timer2).
    void start();

    QTimer* Timer2;
    QTimer* Timer3;

  private:
    void Timer2Timer();
    void Timer3Timer();

    Project& project_;
    JobHost& host_;
    std::function<void()> finish_;
};

// Photo analysis and fitting: Timer1 imports the chosen files (measure, list rows, thumbnail; the
// bar advances per file), then the fitting steps run and the window closes itself.
class TForm5 : public ProgressWindow {
    Q_OBJECT
  public:
    explicit TForm5(ShellContext& context, QWidget* parent = nullptr);

    // The files the photo window's open dialog returned, in its order.
    void setFiles(const QStringList& files) { files_ = files; }
    // What the last import did (imported count, skipped files).
    const PhotoImportResult& lastResult() const { return result_; }

    QTimer* Timer1;
    PhotoFittingSteps& fitting() { return fitting_; }

  private:
    void Timer1Timer();

    QStringList files_;
    PhotoImportResult result_;
    PhotoFittingSteps fitting_;
};

} // namespace lumivex

#pragma once

#include "render/progress_log.h"
#include "render/render_job.h"
#include "uikit/progress_window.h"

#include <QElapsedTimer>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace lumivex {

// The render window "正在制作": runs one RenderJob from its dispatch tick with the bar
// advancing, the remaining time, the log list (hidden until "查看日志"), "停止制作", and closes
// itself when the job ends well or is stopped. A failure keeps it open with the log shown.
class TfrmMain : public ProgressWindow, private RenderLogSink {
    Q_OBJECT
  public:
    explicit TfrmMain(ShellContext& context, QWidget* parent = nullptr);

    // Shows the window modally and renders `formatWord` to `chosenName`; returns when the
    // window has closed.
    RenderJob::Result runJob(const QString& formatWord, const QString& chosenName);
    const RenderJob::Result& result() const { return result_; }
    bool running() const { return job_ != nullptr; }

    // "停止制作": ends the running conversion (the file written so far is kept) and closes.
    void suiButton1Click();
    // Shows or hides the log list.
    void toggleLog();

  protected:
    void showWork() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Timer2Timer();
    void showRemainingTime();
    void finishRun();
    // After a failure: the log in view, "关闭" on the button and `label` saying what failed.
    void keepOpenWithLog(const QString& label);
    void logLine(const QString& line) override;
    void logCleared() override;
    void authoringStarted(const QString& format) override;

    QPushButton* suiButton1;  // "停止制作"
    QPushButton* btnLog;      // "查看日志"
    QLabel* Label_shengyu;    // remaining time
    QLabel* Label_shape;      // the album's shape: 4:3, 16:9 or 9:16
    QListWidget* lstProgress; // the log
    QTimer* Timer2;           // dispatch tick
    QString Edit6;            // format word of the job
    QString chosenName_;
    RenderJob* job_ = nullptr;
    RenderJob::Result result_;
    QElapsedTimer clock_;
    bool stopAsked_ = false;
};

} // namespace lumivex

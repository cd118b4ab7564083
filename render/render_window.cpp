/*
 * Runs one render inside a modal window and decides from its result whether the window closes.
 * runJob() resets the widgets, arms Timer2 and enters exec(); the timer's tick then builds the job
 * on the stack and runs it to its end. The job's yields let clicks, close requests and the
 * remaining-time timer re-enter the window meanwhile, so those handlers look at job_ first. Log
 * lines come back from the job through the RenderLogSink overrides, and finishRun() either closes
 * the window or leaves it open with the log.
 */
#include "render/render_window.h"

#include "model/project.h"
#include "music/clock.h"
#include "render/disc_author.h"
#include "templates/album_shape.h"
#include "uikit/named_button.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"
#include "uikit/title_bar_widget.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace lumivex {

namespace {
constexpr QSize kSize(640, 300);
constexpr QSize kSizeWithLog(640, 520);

} // namespace

TfrmMain::TfrmMain(ShellContext& context, QWidget* parent)
    : ProgressWindow(context, QStringLiteral("正在制作"), kSize, QString(), parent) {
    textLabel()->setGeometry(60, 110, 525, 30);
    suiProgressBar1->setGeometry(60, 152, 405, 30);
    suiButton1 = MakeButton(this, "suiButton1", QStringLiteral("停止制作"), QRect(479, 152, 106, 30));
    connect(suiButton1, &QPushButton::clicked, this, &TfrmMain::suiButton1Click);

    // The album's shape, which decides the frame of the file.
    Label_shape = new QLabel(this);
    Label_shape->setObjectName(QStringLiteral("Label_shape"));
    Label_shape->setGeometry(60, 72, 525, 30);

    Label_shengyu = new QLabel(this);
    Label_shengyu->setObjectName(QStringLiteral("Label_shengyu"));
    Label_shengyu->setGeometry(60, 192, 405, 30);
    btnLog = MakeButton(this, "btnLog", QStringLiteral("查看日志"), QRect(479, 192, 106, 30));
    connect(btnLog, &QPushButton::clicked, this, &TfrmMain::toggleLog);

    lstProgress = new QListWidget(this);
    lstProgress->setObjectName(QStringLiteral("lstProgress"));
    lstProgress->setAccessibleName(QStringLiteral("制作日志"));
    lstProgress->setGeometry(20, 240, 600, 250);
    lstProgress->setUniformItemSizes(true);
    lstProgress->hide();

    // The job starts from this tick and not from runJob(), so that it runs inside the modal loop
    // of exec().
    Timer2 = addJobTimer("Timer2", 1, [this] { Timer2Timer(); });
    // The remaining time follows the bar twice a second; the job's yields let it tick.
    auto* remaining = new QTimer(this);
    remaining->setObjectName(QStringLiteral("Timer_shengyu"));
    remaining->setInterval(500);
    connect(remaining, &QTimer::timeout, this, &TfrmMain::showRemainingTime);
    remaining->start();
}

// The window can be used for several runs, so the state of the last one is cleared before Timer2
// starts. exec() blocks until the window closes, and by then Timer2Timer() has stored the result.
RenderJob::Result TfrmMain::runJob(const QString& formatWord, const QString& chosenName) {
    Edit6 = formatWord;
    chosenName_ = chosenName;
    result_ = RenderJob::Result();
    stopAsked_ = false;
    resetProgress(0);
    textLabel()->setText(QStringLiteral("正在制作 %1 相册 …").arg(formatWord));
    textLabel()->setAccessibleName(textLabel()->text());
    Label_shape->setText(QStringLiteral("相册画面: %1").arg(StageShapeText(AlbumShape(context_.project))));
    Label_shape->setAccessibleName(Label_shape->text());
    Label_shengyu->setText(QStringLiteral("剩余时间: --:--"));
    Label_shengyu->setAccessibleName(Label_shengyu->text());
    suiButton1->setText(QStringLiteral("停止制作"));
    suiButton1->setAccessibleName(suiButton1->text());
    lstProgress->clear();
    lstProgress->hide();
    btnLog->setText(QStringLiteral("查看日志"));
    Timer2->start();
    exec();
    return result_;
}

void TfrmMain::showWork() {
    // isVisible() is false for a child while its window is not shown yet; isHidden() tells whether
    // the list itself was hidden, so the size is right before the first show too.
    const bool withLog = lstProgress->isVisible() || !lstProgress->isHidden();
    setFixedSize(withLog ? kSizeWithLog : kSize);
    titleBar()->prepare();
}

void TfrmMain::toggleLog() {
    const bool show = lstProgress->isHidden();
    lstProgress->setVisible(show);
    btnLog->setText(show ? QStringLiteral("隐藏日志") : QStringLiteral("查看日志"));
    btnLog->setAccessibleName(btnLog->text());
    setFixedSize(show ? kSizeWithLog : kSize);
    titleBar()->prepare();
    if (show)
        lstProgress->scrollToBottom();
}

// Has three cases: a running job is asked to stop, a job still waiting for its tick is marked in
// stopAsked_, and with neither the click closes the window. The last case is what makes the button
// work as "关闭" after a failure.
void TfrmMain::suiButton1Click() {
    if (job_) {
        job_->requestStop(); // served at the job's next yield; the window closes after the run
        return;
    }
    if (Timer2->isActive()) {
        // Pressed before the dispatch tick: the job starts stopped.
        stopAsked_ = true;
        return;
    }
    finishJob();
}

void TfrmMain::reject() {
    // Escape and the title bar's close: during a render they are "停止制作".
    if (job_ || Timer2->isActive()) {
        suiButton1Click();
        return;
    }
    ProgressWindow::reject();
}

// Ignoring the event keeps the window alive while the job on the stack still reports to it; the
// close becomes a stop request, and finishRun() closes the window later.
void TfrmMain::closeEvent(QCloseEvent* event) {
    if (job_ || Timer2->isActive()) {
        event->ignore();
        suiButton1Click();
        return;
    }
    ProgressWindow::closeEvent(event);
}

void TfrmMain::Timer2Timer() {
    RenderJob job(context_.project, host(), this);
    // An image is made only if the project asks for one and the format word is a disc format; both
    // must hold.
    job.setDiscImage(context_.project.discImage && IsDiscFormat(Edit6));
    job_ = &job;
    // Hands over a stop pressed before this tick; it has to reach the job before run() begins.
    if (stopAsked_)
        job.requestStop();
    clock_.start();
    result_ = job.run(Edit6, chosenName_);
    // The job is a local object, so the pointer is cleared before finishRun(), whose message box
    // can let clicks in again.
    job_ = nullptr;
    finishRun();
}

void TfrmMain::showRemainingTime() {
    if (!job_ || !clock_.isValid())
        return;
    // Measured from the bar's minimum, so the estimate holds for a range that does not start at 0.
    const int done = suiProgressBar1->value() - suiProgressBar1->minimum();
    const int total = suiProgressBar1->maximum() - suiProgressBar1->minimum();
    if (done <= 0 || total <= 0)
        return;
    // Assumes the rest goes at the average speed so far: 30 s for 25 of 100 steps gives 30 * 75 /
    // 25 = 90 s. The check above keeps done from being 0 here.
    const double seconds = clock_.elapsed() / 1000.0 * (total - done) / done;
    Project& p = context_.project;
    SecondsToClock(p, seconds);
    Label_shengyu->setText(QStringLiteral("剩余时间: %1").arg(ClockText(p)));
    Label_shengyu->setAccessibleName(Label_shengyu->text());
}

void TfrmMain::finishRun() {
    Label_shengyu->setText(QStringLiteral("剩余时间: 00:00"));
    Label_shengyu->setAccessibleName(Label_shengyu->text());
    const bool discFailed = result_.ok() && result_.discError.has_value();
    // A stop closes the window even if the disc image also failed; otherwise only a run without
    // either error closes by itself.
    if ((result_.ok() && !discFailed) || result_.stopped) {
        finishJob();
        return;
    }
    if (discFailed) {
        // The album is there; the authoring's message was shown, and its log stays in view.
        keepOpenWithLog(QStringLiteral("%1 光盘映像没有制作成功").arg(Edit6));
        return;
    }
    keepOpenWithLog(QStringLiteral("%1 相册没有制作成功").arg(Edit6));
    QString text;
    // Both counts at 0 mean there was nothing to render. The hint to choose music is added only
    // when lengthMode is 1 and the list in form7 is empty.
    if (result_.frames == 0 && result_.framesWritten == 0)
        text = context_.project.lengthMode == 1 && context_.project.form7.suiListView4.isEmpty()
                   ? QStringLiteral("没有可以制作的内容,没有生成文件。\n按音乐时长制作相册时,请先选择音乐。")
                   : QStringLiteral("没有可以制作的内容,没有生成文件。");
    else
        text = QStringLiteral("相册没有制作成功。");
    host().showMessage(QStringLiteral("制作 %1 相册").arg(Edit6), text + QLatin1Char('\n') + result_.detail(),
                       {QStringLiteral("确定")});
}

// toggleLog() flips the state, so it is called only while the log is hidden; otherwise it would
// hide a log the user had already opened.
void TfrmMain::keepOpenWithLog(const QString& label) {
    // Failed: the window stays with the log in view until the user closes it.
    if (lstProgress->isHidden())
        toggleLog();
    suiButton1->setText(QStringLiteral("关闭"));
    suiButton1->setAccessibleName(suiButton1->text());
    textLabel()->setText(label);
    textLabel()->setAccessibleName(textLabel()->text());
}

void TfrmMain::logLine(const QString& line) {
    // Drops the oldest line first, so the list holds at most kMaxLines. takeItem() gives up the
    // widget's ownership of the item, which is why it is deleted here.
    if (lstProgress->count() >= ProgressLog::kMaxLines)
        delete lstProgress->takeItem(0);
    lstProgress->addItem(line);
    if (lstProgress->isVisible())
        lstProgress->scrollToBottom();
}

void TfrmMain::authoringStarted(const QString& format) {
    textLabel()->setText(QStringLiteral("正在制作 %1 光盘映像 …").arg(format));
    textLabel()->setAccessibleName(textLabel()->text());
    // Without the restart, the time spent on the album would be counted into the estimate for the
    // disc image.
    clock_.start(); // the remaining time of the authoring alone
}

void TfrmMain::logCleared() {
    lstProgress->clear();
}

} // namespace lumivex

/*
 * Lays out a text above a bar and runs a job as one-shot timers that are stopped together when the
 * window hides. The job reports through host_, which drives the same bar.
 */
#include "uikit/progress_window.h"

#include "uikit/shell_context.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace lumivex {

// host_ takes the bar's pointer, so suiProgressBar1 must stay declared before it in the class.
ProgressWindow::ProgressWindow(ShellContext& context, const QString& caption, QSize size, const QString& text,
                               QWidget* parent)
    : SecondaryWindow(context, caption, size, parent), suiProgressBar1(new QProgressBar(this)),
      text_(new QLabel(text, this)), host_(context.dialogs, suiProgressBar1) {
    text_->setObjectName(QStringLiteral("Label1"));
    text_->setAccessibleName(text);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    // Text and bar straddle the middle: at height 180 the text covers y 42 to 82 and the bar 98 to
    // 118.
    text_->setGeometry(24, size.height() / 2 - 48, size.width() - 48, 40);
    suiProgressBar1->setObjectName(QStringLiteral("suiProgressBar1"));
    suiProgressBar1->setAccessibleName(caption);
    suiProgressBar1->setTextVisible(false);
    suiProgressBar1->setGeometry(24, size.height() / 2 + 8, size.width() - 48, 20);
    resetProgress(100);
}

void ProgressWindow::resetProgress(int maximum) {
    host_.setProgressRange(0, maximum);
    host_.setProgress(0);
}

// The timer is returned stopped; as a single shot it must be started again for every further step.
QTimer* ProgressWindow::addJobTimer(const char* name, int intervalMs, std::function<void()> step) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(intervalMs);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, std::move(step));
    timers_.append(timer);
    return timer;
}

void ProgressWindow::hideEvent(QHideEvent* event) {
    for (QTimer* t : timers_)
        t->stop();
    SecondaryWindow::hideEvent(event);
}

void ProgressWindow::finishJob() {
    for (QTimer* t : timers_)
        t->stop();
    // Closing hides the window and so reaches hideEvent(), where stopping the timers again does
    // nothing.
    done(QDialog::Accepted);
}

} // namespace lumivex

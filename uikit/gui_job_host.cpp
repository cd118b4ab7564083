/*
 * Carries a job's progress, event pumping and questions to the GUI, skipping the bar when none is
 * set.
 */
#include "uikit/gui_job_host.h"

#include "model/user_dialogs.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace lumivex {

void GuiJobHost::setProgressRange(int minimum, int maximum) {
    if (bar_)
        bar_->setRange(minimum, maximum);
}

void GuiJobHost::setProgress(int position) {
    position_ = position;
    if (bar_)
        bar_->setValue(position);
}

void GuiJobHost::yield() {
    // Runs pending clicks and timers before returning, so their handlers can re-enter window code
    // in mid-job.
    QCoreApplication::processEvents();
}

int GuiJobHost::showMessage(const QString& caption, const QString& text, const QStringList& buttons) {
    return dialogs_.showMessage(caption, text, buttons);
}

} // namespace lumivex

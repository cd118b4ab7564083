/*
 * Removes one template in two timed steps: prepare stores the number and starts Timer1, whose tick
 * runs RemoveTemplate and starts closeTimer_ to end the job. The summary row and template count
 * are not touched here.
 */
#include "templates/template_removal_window.h"

#include "templates/template_removal.h"
#include "uikit/shell_context.h"

#include <QTimer>

namespace lumivex {

TForm6::TForm6(ShellContext& context, QWidget* parent)
    : ProgressWindow(context, QStringLiteral("删除模版"), QSize(534, 208),
                     QStringLiteral("正在删除模板,请稍等。"), parent) {
    Timer1 = addJobTimer("Timer1", 1000, [this] { Timer1Timer(); });
    closeTimer_ = addJobTimer("closeTimer", 1000, [this] { finishJob(); });
}

void TForm6::prepare(int k) {
    Edit1 = QString::number(k);
    removed_ = false;
    resetProgress(1);
    Timer1->start();
}

void TForm6::Timer1Timer() {
    RemoveTemplate(context_.project, Edit1.toInt(), host());
    removed_ = true;
    closeTimer_->start();
}

} // namespace lumivex

#include "photos/photo_removal_window.h"

#include "model/project.h"
#include "photos/photo_removal.h"
#include "uikit/shell_context.h"

#include <QTimer>

namespace lumivex {

namespace {
constexpr int kPauseMs = 1000;
}

TForm4::TForm4(ShellContext& context, QWidget* parent)
    : ProgressWindow(context, QStringLiteral("删除图片"), QSize(534, 208),
                     QStringLiteral("正在删除照片,请稍候。"), parent),
      Timer1(addJobTimer("Timer1", kPauseMs, [this] { Timer1Timer(); })),
      pauseRenumber_(addJobTimer("Timer2", kPauseMs,
                                 [this] {
                                     MoveThumbnailsDown(context_.project, index_ + 1, host());
                                     host().advance();
                                     pauseAdvance_->start();
                                 })),
      pauseAdvance_(addJobTimer("Timer3", kPauseMs,
                                [this] {
                                    host().advance();
                                    pauseEnd_->start();
                                })),
      pauseEnd_(addJobTimer("Timer4", kPauseMs, [this] {
          host().setProgress(maximum_);
          finishJob();
      })) {}

void TForm4::showWork() {
    resetProgress(100);
}

void TForm4::Timer1Timer() {
    Timer1->stop();
    Project& project = context_.project;
    if (index_ < 0 || index_ >= project.daoruzhaopian_suiListView.count()) {
        finishJob();
        return;
    }
    maximum_ = project.daoruzhaopian_suiListView.count();
    RemovePhotoRow(project, index_, host());
    pauseRenumber_->start();
}

} // namespace lumivex

/*
 * Removes one photo in timed steps and then refills the slots this left empty. Timer1 deletes the
 * row and thumbnail, pauseRenumber_ moves the later thumbnails down, pauseAdvance_ only moves the
 * bar, and pauseEnd_ either closes the window or starts the fitting steps. Each tick starts the
 * next timer, so the order is fixed. The slots must have been freed by the caller before the first
 * tick.
 */
#include "photos/photo_removal_window.h"

#include "model/project.h"
#include "photos/photo_fitting.h"
#include "photos/photo_removal.h"
#include "uikit/shell_context.h"

#include <QTimer>

namespace lumivex {

namespace {
constexpr int kPauseMs = 1000;
constexpr int kTickMs = 1;

} // namespace

TForm4::TForm4(ShellContext& context, QWidget* parent)
    : ProgressWindow(context, QStringLiteral("删除图片"), QSize(534, 208),
                     QStringLiteral("正在删除照片,请稍候。"), parent),
      Timer1(addJobTimer("Timer1", kPauseMs, [this] { Timer1Timer(); })),
      pauseRenumber_(addJobTimer("Timer2", kPauseMs,
                                 [this] {
                                     // The row is already gone, so index_ + 1 is the number that
                                     // has become vacant, and the first thumbnail to move is the
                                     // one above it.
                                     MoveThumbnailsDown(context_.project, index_ + 1, host());
                                     host().advance();
                                     // This timer member is set after pauseRenumber_, which is
                                     // fine because the lambda reads it only when the tick comes.
                                     pauseAdvance_->start();
                                 })),
      pauseAdvance_(addJobTimer("Timer3", kPauseMs,
                                [this] {
                                    host().advance();
                                    pauseEnd_->start();
                                })),
      pauseEnd_(addJobTimer("Timer4", kPauseMs,
                            [this] {
                                host().setProgress(maximum_);
                                const int unfitted = UnfittedSlotCount(context_.project);
                                // Without photos there is nothing to assign, and without unfitted
                                // slots nothing to fill, so the window closes here.
                                if (context_.project.daoruzhaopian_suiListView.isEmpty() || unfitted == 0) {
                                    finishJob();
                                    return;
                                }
                                // The bar goes on over the slots to fill again.
                                host().setProgressRange(0, maximum_ + unfitted);
                                // Example: with 5 photos before the removal and 3 unfitted slots,
                                // the range becomes 0 to 8 and the bar goes on from 5.
                                host().setProgress(maximum_);
                                fitting_.start();
                            })),
      fitting_(
          context.project, host(),
          [this](const char* name, std::function<void()> step) {
              // This window's own Timer2 and Timer3 are the pauses.
              const char* own = qstrcmp(name, "Timer2") == 0 ? "FittingTimer2" : "FittingTimer3";
              return addJobTimer(own, kTickMs, std::move(step));
          },
          [this] { finishJob(); }) {}

void TForm4::showWork() {
    resetProgress(100);
}

void TForm4::Timer1Timer() {
    Timer1->stop();
    Project& project = context_.project;
    // An index that matches no row ends the job with nothing removed; the initial -1 is such a
    // case.
    if (index_ < 0 || index_ >= project.daoruzhaopian_suiListView.count()) {
        finishJob();
        return;
    }
    // Kept from before the removal, since the later ticks see a count that is one lower.
    maximum_ = project.daoruzhaopian_suiListView.count();
    RemovePhotoRow(project, index_, host());
    pauseRenumber_->start();
}

} // namespace lumivex

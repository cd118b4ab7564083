/*
 * Runs photo assignment and slot fitting as timer ticks of a progress window. start() arms Timer2,
 * which assigns the photos and arms Timer3, which fits the JPG slots and then the PNG slots;
 * either tick can end the job through the finish callback. TForm5 puts one tick in front that
 * imports the files with the same host, so a single bar covers both jobs.
 */
#include "photos/photo_fitting_window.h"

#include "model/project.h"
#include "photos/photo_fitting.h"
#include "templates/template_repeat.h"
#include "uikit/shell_context.h"

#include <QTimer>

namespace lumivex {

namespace {
constexpr int kTickMs = 1;
}

PhotoFittingSteps::PhotoFittingSteps(Project& project, JobHost& host, const AddTimer& addTimer,
                                     std::function<void()> finish)
    : Timer2(addTimer("Timer2", [this] { Timer2Timer(); })),
      Timer3(addTimer("Timer3", [this] { Timer3Timer(); })), project_(project), host_(host),
      finish_(std::move(finish)) {}

void PhotoFittingSteps::start() {
    Timer2->start();
}

void PhotoFittingSteps::Timer2Timer() {
    // Stopped before the work starts, so one start gives one run.
    Timer2->stop();
    if (project_.useAllPhotos && RepeatTemplatesForAllPhotos(project_, host_) > 0) {
        // The bar goes on over the slots the repeated templates brought.
        const int unfitted = UnfittedSlotCount(project_);
        // Example: with the bar at 4 and 6 unfitted slots, the range becomes 0 to 10 and the bar
        // stays at 4.
        const int at = host_.progress();
        host_.setProgressRange(0, at + unfitted);
        host_.setProgress(at);
    }
    if (!AssignPhotos(project_, host_)) {
        finish_(); // the missing-type flag waits for the photo window to report it
        return;
    }
    Timer3->start();
}

void PhotoFittingSteps::Timer3Timer() {
    Timer3->stop();
    FitJpgSlots(project_, host_);
    FitPngSlots(project_, host_);
    finish_();
}

TForm5::TForm5(ShellContext& context, QWidget* parent)
    : ProgressWindow(context, QStringLiteral("导入照片"), QSize(543, 232),
                     QStringLiteral("导入照片并分析照片文件的像素,可能要久一点,请耐心等待一会。"), parent),
      Timer1(addJobTimer("Timer1", kTickMs, [this] { Timer1Timer(); })),
      fitting_(
          context.project, host(),
          [this](const char* name, std::function<void()> step) {
              return addJobTimer(name, kTickMs, std::move(step));
          },
          [this] { finishJob(); }) {}

void TForm5::Timer1Timer() {
    Timer1->stop();
    result_ = ImportPhotoFiles(context_.project, files_, host());
    // The list is used up here; a later run needs a new setFiles.
    files_.clear();
    fitting_.start();
}

} // namespace lumivex

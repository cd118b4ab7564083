/*
 * Runs a template import in up to three timer ticks: the packages are read first, then, if the
 * project holds photos, templates may be repeated and photos assigned, and last the slots are
 * fitted. Each tick either starts the next timer or ends the job, and the steps hand data on
 * through the project's tables.
 */
#include "templates/template_import_window.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "photos/photo_fitting.h"
#include "templates/template_repeat.h"
#include "uikit/shell_context.h"

#include <QProgressBar>
#include <QTimer>
#include <algorithm>

namespace lumivex {

TForm2::TForm2(ShellContext& context, QWidget* parent)
    : ProgressWindow(context, QStringLiteral("导入模板"), QSize(608, 201),
                     QStringLiteral("导入模板可能要久一点，请耐心等待一会。"), parent) {
    Timer1 = addJobTimer("Timer1", 2000, [this] { Timer1Timer(); });
    Timer2 = addJobTimer("Timer2", 1, [this] { Timer2Timer(); });
    Timer3 = addJobTimer("Timer3", 1, [this] { Timer3Timer(); });
}

void TForm2::setPackages(const QStringList& files) {
    files_ = files;
    // Clears the previous outcome, so result() reports nothing from an earlier run.
    result_ = {};
    resetProgress(static_cast<int>(files.size()));
}

void TForm2::Timer1Timer() {
    result_ = ImportTemplatePackages(context_.project, files_, host());
    if (context_.project.daoruzhaopian_suiListView.isEmpty())
        finishJob();
    else
        Timer2->start();
}

void TForm2::Timer2Timer() {
    if (context_.project.useAllPhotos)
        RepeatTemplatesForAllPhotos(context_.project, host());
    // The bar was sized before the import; the new slots are fitted on top of it.
    const TextTable& slots = context_.project.zhaopiandaxiao_suiListView;
    // Counted after the repetition above, because repeated templates add slots of their own.
    int unfitted = 0;
    for (int row = 0; row < slots.count(); ++row)
        unfitted += slots.subItem(row, SlotColumn::Fitted) == QLatin1String("0") ? 1 : 0;
    // The maximum only grows: with maximum 10 and 5 unfitted slots, progress 2 keeps 10, while
    // progress 8 raises it to 13.
    host().setProgressRange(0, std::max(suiProgressBar1->maximum(), host().progress() + unfitted));
    // Slots of a type no photo has: nothing is assigned; the main window reports the flag.
    if (AssignPhotos(context_.project, host()))
        Timer3->start();
    else
        finishJob();
}

void TForm2::Timer3Timer() {
    FitJpgSlots(context_.project, host());
    FitPngSlots(context_.project, host());
    finishJob();
}

} // namespace lumivex

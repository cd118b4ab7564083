/*
 * Works out the selected template's number from page and slot, then gathers the status texts from
 * the project's tables and settings. Numbers count from 1; 0 stands for an empty template list,
 * which yields no status.
 */
#include "preview/template_status.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "music/clock.h"
#include "templates/album_shape.h"

namespace lumivex {

int SelectedTemplateNumber(const Project& project) {
    const int count = project.moban_suiListView.count();
    if (count == 0)
        return 0;
    // With 8 templates per page, page 2 and slot 3 give 2 * 8 + 3 = 19.
    const int s = project.templatePage * project.templatesPerPage + project.selectedSlot;
    return s >= 1 && s <= count ? s : 1;
}

std::optional<TemplateStatus> ComputeTemplateStatus(Project& project) {
    const int s = SelectedTemplateNumber(project);
    if (s == 0)
        return std::nullopt;
    TemplateStatus status;
    status.Label19 = QString::number(project.templateCount);
    status.Label20 = QString::number(s);
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    int slotCount = 0;
    // A row's caption holds the number of the template it belongs to.
    for (int row = 0; row < slots.count(); ++row)
        slotCount += slots.caption(row).toInt() == s ? 1 : 0;
    status.Label21 = QString::number(slotCount);
    // Table rows count from 0, hence s - 1. This has to come before ClockText(), which reads the
    // time stored in the project.
    FramesToClock(project, project.moban_suiListView.subItem(s - 1, TemplateColumn::Frames).toLongLong());
    status.Label24 = ClockText(project);
    status.Label23 = project.qualitySetting == 0 ? QStringLiteral("低质量") : QStringLiteral("高质量");
    status.Label22 =
        project.tvStandard == QLatin1String("NTSC") ? QStringLiteral("NTSC") : QStringLiteral("PAL");
    status.Label27 = QString::number(project.form7.suiListView2.count());
    status.Label26 = QString::number(project.form8.suiListView2.count());
    status.shape = StageShapeText(AlbumShape(project));
    return status;
}

} // namespace lumivex

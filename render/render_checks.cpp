/*
 * Decides whether a render may start and words the refusal. CheckRenderEntry goes from missing
 * templates to missing photos, unfinished slots and frame size, stopping at the first failure, so
 * the user sees one message at a time. RenderCheckCaption supplies the titles of the first three.
 */
#include "render/render_checks.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "render/render_limits.h"

namespace lumivex {

namespace {
const QString kShared = QStringLiteral("制作 VCD SVCD DVD 相册");
}

QString RenderCheckCaption(const QString& formatWord, bool noTemplatesMessage) {
    if (formatWord == QLatin1String("DVD"))
        return QStringLiteral("制作 DVD 相册");
    if (formatWord == QLatin1String("MP4"))
        return QStringLiteral("制作 MP4 相册");
    // DVD and MP4 have returned by now; VCD and SVCD get a caption of their own only for the
    // missing-templates message.
    if (!noTemplatesMessage)
        return kShared;
    if (formatWord == QLatin1String("VCD"))
        return QStringLiteral("制作 VCD 相册");
    if (formatWord == QLatin1String("SVCD"))
        return QStringLiteral("制作 SVCD 相册");
    return kShared;
}

bool CheckRenderEntry(const Project& project, const QString& formatWord, JobHost& host, int mp4Lines) {
    const QStringList ok{QStringLiteral("确定")};
    // Stays true for an empty slot table; one row with Fitted 0 clears it, but that is reported
    // only after the template and photo checks.
    bool complete = true;
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    for (int row = 0; row < slots.count(); ++row)
        if (slots.subItemInt(row, SlotColumn::Fitted) == 0)
            complete = false;

    if (project.moban_suiListView.isEmpty()) {
        host.showMessage(RenderCheckCaption(formatWord, true), QStringLiteral("没有导入模板"), ok);
        return false;
    }
    if (project.daoruzhaopian_suiListView.isEmpty()) {
        host.showMessage(RenderCheckCaption(formatWord, false), QStringLiteral("没有导入照片"), ok);
        return false;
    }
    if (!complete) {
        host.showMessage(RenderCheckCaption(formatWord, false), QStringLiteral("照片剪辑没有完成"), ok);
        return false;
    }
    if (const QString problem = RenderSizeProblem(project, formatWord, mp4Lines); !problem.isEmpty()) {
        host.showMessage(QStringLiteral("制作 %1 相册").arg(formatWord), problem, ok);
        return false;
    }
    return true;
}

} // namespace lumivex

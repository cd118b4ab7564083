#include "templates/template_import.h"

#include "model/table_columns.h"
#include "model/job_host.h"
#include "model/project.h"
#include "music/clock.h"
#include "storage/paths.h"
#include "storage/working_folders.h"

#include <QDir>
#include <QFileInfo>

namespace lumivex {

TemplateRows RowsForPackage(const PackageInfo& p, const QString& packagePath, int number) {
    const QString n = QString::number(number);
    TemplateRows rows;
    rows.moban = {n,           p.templateName, p.movieOffset, p.movieSize, p.templateType, p.durationFrames,
                  p.frameRate, p.width,        p.height,      packagePath};
    for (const auto& i : p.images)
        rows.zhaopian.append({n, i.name.toLower(), i.type.toLower(), i.offset, i.size});
    for (const auto& s : p.songs)
        rows.yinyue.append({n, s.name, s.type, s.offset, s.size, s.time1, s.time2});
    for (const auto& l : p.lyrics)
        rows.lrc.append({n, l.name, l.type, l.offset, l.size});
    for (const auto& s : p.slots)
        rows.zhaopiandaxiao.append({n, s.name.toLower(), s.type.toLower(), s.width, s.height,
                                    QStringLiteral("0"), QStringLiteral("0")});
    return rows;
}

namespace {

// Cuts every background picture of template `number` into its folder as name + ".dll".
void extractBackgrounds(Project& project, int number, TemplateImportResult& result) {
    const QString caption = QString::number(number);
    const QString package = project.moban_suiListView.subItem(number - 1, TemplateColumn::PackagePath);
    const QString folder = TemplateFolder(project, number);
    const TextTable& images = project.zhaopian_suiListView;
    for (int i = 0; i < images.count(); ++i) {
        if (images.caption(i) != caption)
            continue;
        QString error;
        if (!CutEmbeddedFile(package, images.subItem(i, EmbeddedImageColumn::Offset).toLongLong(),
                             images.subItem(i, EmbeddedImageColumn::Size).toLongLong(),
                             folder + QLatin1Char('/') + images.subItem(i, EmbeddedImageColumn::Name) +
                                 QStringLiteral(".dll"),
                             &error))
            result.errors.append(error);
    }
}

} // namespace

TemplateImportResult ImportTemplates(Project& project, const QStringList& packagePaths, JobHost& host,
                                     const std::function<void()>& assignPhotos) {
    TemplateImportResult result = ImportTemplatePackages(project, packagePaths, host);
    if (!project.daoruzhaopian_suiListView.isEmpty() && assignPhotos)
        assignPhotos();
    FinishTemplateImport(project);
    return result;
}

TemplateImportResult ImportTemplatePackages(Project& project, const QStringList& packagePaths, JobHost& host) {
    TemplateImportResult result;
    host.setProgressRange(0,
                          static_cast<int>(packagePaths.size()) + project.zhaopiandaxiao_suiListView.count());
    host.setProgress(0);
    for (const QString& path : packagePaths) {
        const QString fullPath = QFileInfo(path).absoluteFilePath();
        const PackageReadResult read = ReadPackage(fullPath);
        if (!read.valid) {
            ++result.invalid;
            result.errors.append(fullPath + QStringLiteral(": ") + read.error);
            host.showMessage(QStringLiteral("导入模板"), QStringLiteral("导入的模板不正确."),
                             {QStringLiteral("确定")});
            continue;
        }
        const int number = ++project.templateCount;
        const TemplateRows rows = RowsForPackage(read.package, fullPath, number);
        project.moban_suiListView.append(rows.moban);
        for (const auto& r : rows.zhaopian)
            project.zhaopian_suiListView.append(r);
        for (const auto& r : rows.yinyue)
            project.yinyue_suiListView.append(r);
        for (const auto& r : rows.lrc)
            project.lrc_suiListView.append(r);
        for (const auto& r : rows.zhaopiandaxiao)
            project.zhaopiandaxiao_suiListView.append(r);

        // A folder left by an earlier template of this number holds nothing of the new one.
        const QString folder = TemplateFolder(project, number);
        if (QFileInfo::exists(folder))
            DeleteFolderTree(folder);
        if (!QDir().mkpath(folder))
            result.errors.append(QStringLiteral("cannot create %1").arg(folder));
        extractBackgrounds(project, number, result);
        ++result.imported;
        host.advance();
        host.yield();
    }
    return result;
}

void FinishTemplateImport(Project& project) {
    RebuildTemplateSummary(project);
    UpdateTimeDisplay(project);
    project.selectedSlot = 1;
}

void RebuildTemplateSummary(Project& project) {
    TextTable& summary = project.form1.suiListView1;
    summary.clear();
    const TextTable& templates = project.moban_suiListView;
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    for (int i = 0; i < templates.count(); ++i) {
        const QString caption = templates.caption(i);
        int slotCount = 0;
        for (int s = 0; s < slots.count(); ++s)
            slotCount += slots.caption(s) == caption ? 1 : 0;
        FramesToClock(project, templates.subItem(i, TemplateColumn::Frames).toLongLong());
        summary.append({templates.subItem(i, TemplateColumn::Name), QStringLiteral("Orvane模板"), ClockText(project),
                        QString::number(slotCount)});
    }
}

void UpdateTimeDisplay(Project& project) {
    const TextTable& summary = project.form1.suiListView1;
    project.form1.Label_xianshishijian =
        QStringLiteral("00:00     ") + (summary.isEmpty() ? QStringLiteral("00:00") : summary.subItem(0, TemplateSummaryColumn::Length));
}

} // namespace lumivex

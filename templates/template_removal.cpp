/*
 * Removes one template or all of them. A template's number is its position in the template list
 * plus one, and it also appears in the captions of the other tables, in folder names and in
 * repeatedTemplates, so a single removal shifts all of these together. TemplateToRemove picks the
 * number, RemoveTemplate does the shifting, and FinishTemplateRemoval then adjusts the summary
 * list and count with the same number.
 */
#include "templates/template_removal.h"

#include "model/job_host.h"
#include "model/project.h"
#include "storage/paths.h"
#include "storage/working_folders.h"
#include "templates/template_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumivex {

namespace {

// Rows with caption k go (last to first); captions above k move down by one.
void removeAndRenumber(TextTable& table, int k) {
    // Going backwards, a removal shifts only rows already checked, so neighbouring rows with the
    // same caption are all found.
    for (int row = table.count() - 1; row >= 0; --row) {
        if (table.caption(row).toInt() == k)
            table.removeAt(row);
    }
    for (int row = 0; row < table.count(); ++row) {
        const int n = table.caption(row).toInt();
        if (n > k)
            table.setCaption(row, QString::number(n - 1));
    }
}

// Runs upwards so that each target number has just been vacated: removing 2 of 4 deletes folder 2,
// then moves 3 to 2 and 4 to 3. Downwards, 4 to 3 would delete folder 3 before it had moved.
void renumberFolders(Project& project, int k, int templatesBefore) {
    const QString removed = TemplateFolder(project, k);
    if (QFileInfo::exists(removed))
        DeleteFolderTree(removed);
    for (int n = k + 1; n <= templatesBefore; ++n) {
        const QString from = TemplateFolder(project, n);
        if (!QFileInfo::exists(from))
            continue;
        const QString to = TemplateFolder(project, n - 1);
        // A leftover folder under the target number would make the rename fail.
        if (QFileInfo::exists(to))
            DeleteFolderTree(to);
        QDir().rename(from, to);
        // The movie is cut again under the new number before it is played.
        QFile::remove(to + QStringLiteral("/tp0") + QString::number(n) + QStringLiteral(".dll"));
    }
}

} // namespace

void RemoveTemplate(Project& project, int k, JobHost& host) {
    TextTable& templates = project.moban_suiListView;
    if (k < 1 || k > templates.count())
        return;
    // Taken before the removal, as the last folder still bears this number.
    const int templatesBefore = templates.count();
    templates.removeAt(k - 1);
    for (int row = 0; row < templates.count(); ++row) {
        templates.setCaption(row, QString::number(row + 1));
        host.yield();
    }
    removeAndRenumber(project.zhaopian_suiListView, k);
    removeAndRenumber(project.yinyue_suiListView, k);
    removeAndRenumber(project.lrc_suiListView, k);
    removeAndRenumber(project.zhaopiandaxiao_suiListView, k);
    project.selectedSlot = -1;
    QList<int> repeated;
    // Keeps these numbers pointing at the same templates: with k = 2, the list 2, 4, 5 becomes 3,
    // 4.
    for (const int n : std::as_const(project.repeatedTemplates))
        if (n != k)
            repeated.append(n > k ? n - 1 : n);
    project.repeatedTemplates = repeated;
    renumberFolders(project, k, templatesBefore);
}

int TemplateToRemove(Project& project, JobHost& host) {
    const TextTable& summary = project.form1.suiListView1;
    const int row = summary.selected();
    // Template numbers start at 1, which leaves 0 free to mean that nothing is selected.
    if (row < 0 || row >= summary.count() || row + 1 > project.templateCount) {
        host.showMessage(QStringLiteral("删除模板"), QStringLiteral("没有选中模板,选中模板后再删除."),
                         {QStringLiteral("确定")});
        UpdateTimeDisplay(project);
        return 0;
    }
    return row + 1;
}

// Call once per RemoveTemplate: the count drops even when k has no summary row.
void FinishTemplateRemoval(Project& project, int k) {
    TextTable& summary = project.form1.suiListView1;
    if (k >= 1 && k <= summary.count())
        summary.removeAt(k - 1);
    summary.setSelected(-1);
    --project.templateCount;
    UpdateTimeDisplay(project);
}

bool RemoveSelectedTemplate(Project& project, JobHost& host) {
    const int k = TemplateToRemove(project, host);
    if (k == 0)
        return false;
    RemoveTemplate(project, k, host);
    FinishTemplateRemoval(project, k);
    return true;
}

bool RemoveAllTemplates(Project& project, JobHost& host) {
    if (project.moban_suiListView.isEmpty())
        return false;
    // Answers count from 1, so only the first button deletes.
    if (host.showMessage(QStringLiteral("删除模板"), QStringLiteral("是否删除全部模板."),
                         {QStringLiteral("删除全部"), QStringLiteral("取消删除")}) != 1)
        return false;
    project.moban_suiListView.clear();
    project.zhaopian_suiListView.clear();
    project.yinyue_suiListView.clear();
    project.lrc_suiListView.clear();
    project.zhaopiandaxiao_suiListView.clear();
    project.form1.suiListView1.clear();
    project.repeatedTemplates.clear();
    project.templateCount = 0;
    UpdateTimeDisplay(project);
    return true;
}

} // namespace lumivex

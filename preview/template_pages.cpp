/*
 * Does the arithmetic between a template's number in the list, its page and its position there.
 * The state is in Project: templatePage counts from 0, selectedSlot from 1, and templatesPerPage
 * has to be above 0 because it divides. The functions only change these values and the selected
 * summary row; drawing the page again is left to the caller.
 */
#include "preview/template_pages.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"

#include <algorithm>

namespace lumivex {

namespace {
void browseMessage(JobHost& host, const QString& text) {
    host.showMessage(QStringLiteral("浏览模板"), text, {QStringLiteral("确定")});
}
} // namespace

TemplatePage TemplatePageContents(const Project& project) {
    TemplatePage page;
    const TextTable& templates = project.moban_suiListView;
    for (int k = 1; k <= kPagePositions; ++k) {
        // With 10 per page, position 3 of page 1 gives row 2 + 10 = 12, which is template 13.
        // Positions past the end of the list keep their defaults.
        const int row = (k - 1) + project.templatePage * project.templatesPerPage;
        if (row < 0 || row >= templates.count())
            continue;
        PagePosition& p = page[static_cast<size_t>(k - 1)];
        p.shown = true;
        p.number = templates.caption(row);
        p.templateNumber = row + 1;
        p.package = templates.subItem(row, TemplateColumn::PackagePath);
    }
    return page;
}

bool PreviousTemplatePage(Project& project, JobHost& host) {
    const int c = project.moban_suiListView.count();
    if (c == 0)
        return false;
    const int perPage = project.templatesPerPage;
    // A single full page, such as 10 templates at 10 per page, divides to 1 although page 0 is the
    // only one, so the page is set directly.
    if (c / perPage == 1 && c % perPage == 0)
        project.templatePage = 0;
    // Brings a page left too high by a shrunken list back before the step: with 20 templates, page
    // 5 becomes 2 and then 1, the last page.
    if (c / perPage < project.templatePage)
        project.templatePage = c / perPage;
    if (project.templatePage != 0) {
        --project.templatePage;
        return true;
    }
    browseMessage(host, QStringLiteral("模板页面已是第一页."));
    return false;
}

bool NextTemplatePage(Project& project, JobHost& host) {
    const int c = project.moban_suiListView.count();
    if (c == 0)
        return false;
    const int last = c / project.templatesPerPage;
    const int rest = c % project.templatesPerPage;
    // Steps first and takes the step back below if it left the list. Page 2 is refused for 20
    // templates (rest 0) and accepted for 21 (rest 1).
    ++project.templatePage;
    if (project.templatePage < last || (project.templatePage == last && rest != 0))
        return true;
    browseMessage(host, QStringLiteral("模板页面已是最后一页。"));
    --project.templatePage;
    return false;
}

int PageSelectedTemplate(const Project& project) {
    // The slot is -1 when nothing is selected; on page 1 that would otherwise give 10 - 1 = 9, an
    // existing template.
    if (project.selectedSlot < 1 || project.selectedSlot > kPagePositions)
        return 0;
    const int n = project.templatePage * project.templatesPerPage + project.selectedSlot;
    return n >= 1 && n <= project.moban_suiListView.count() ? n : 0;
}

void SelectTemplate(Project& project, int n) {
    if (n < 1 || n > project.moban_suiListView.count())
        return;
    // Subtracting 1 first keeps the last template of a page on it: at 10 per page, 20 gives page 1
    // and slot 10, not page 2 and slot 0.
    project.templatePage = (n - 1) / project.templatesPerPage;
    project.selectedSlot = (n - 1) % project.templatesPerPage + 1;
    project.form1.suiListView1.setSelected(n <= project.form1.suiListView1.count() ? n - 1 : -1);
}

void SelectAfterRemoval(Project& project, int removed, int selectedBefore) {
    // Counts the list after the removal, so the row must be gone before this is called.
    const int count = project.moban_suiListView.count();
    if (count == 0) {
        project.selectedSlot = -1;
        project.templatePage = 0;
        return;
    }
    // With template 3 removed, a selected 2 stays 2 and a selected 5 becomes 4.
    int n = 1;
    if (selectedBefore >= 1 && selectedBefore < removed)
        n = selectedBefore;
    else if (selectedBefore > removed)
        n = selectedBefore - 1;
    SelectTemplate(project, std::min(n, count));
}

void ClampTemplatePage(Project& project) {
    const int c = project.moban_suiListView.count();
    // The last page that holds a template: 20 give page 1, 21 give page 2.
    const int lastPage = c == 0 ? 0 : (c - 1) / project.templatesPerPage;
    if (project.templatePage > lastPage)
        project.templatePage = lastPage;
    if (project.templatePage < 0)
        project.templatePage = 0;
}

} // namespace lumivex

#include "preview/template_pages.h"

#include "model/job_host.h"
#include "model/project.h"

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
        const int row = (k - 1) + project.templatePage * project.templatesPerPage;
        if (row < 0 || row >= templates.count())
            continue;
        PagePosition& p = page[static_cast<size_t>(k - 1)];
        p.shown = true;
        p.number = templates.caption(row);
        p.templateNumber = row + 1;
    }
    return page;
}

bool PreviousTemplatePage(Project& project, JobHost& host) {
    const int c = project.moban_suiListView.count();
    if (c == 0)
        return false;
    const int perPage = project.templatesPerPage;
    if (c / perPage == 1 && c % perPage == 0)
        project.templatePage = 0;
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
    ++project.templatePage;
    if (project.templatePage < last || (project.templatePage == last && rest != 0))
        return true;
    browseMessage(host, QStringLiteral("模板页面已是最后一页。"));
    --project.templatePage;
    return false;
}

void ClampTemplatePage(Project& project) {
    const int c = project.moban_suiListView.count();
    const int lastPage = c == 0 ? 0 : (c - 1) / project.templatesPerPage;
    if (project.templatePage > lastPage)
        project.templatePage = lastPage;
    if (project.templatePage < 0)
        project.templatePage = 0;
}

} // namespace lumivex

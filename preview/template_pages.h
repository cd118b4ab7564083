#pragma once

#include <QString>
#include <array>

namespace lumivex {

class JobHost;
class Project;

inline constexpr int kPagePositions = 10;

// What one position of the template page shows: its placeholder picture and the number of the
// template there ("moban  name" where the page has none).
struct PagePosition {
    bool shown = false;
    int templateNumber = 0; // 0 = none
    QString number = QStringLiteral("moban  name");
};
using TemplatePage = std::array<PagePosition, kPagePositions>;

// Position k (1 … 10) of the current page holds template page × templates per page + k.
TemplatePage TemplatePageContents(const Project& project);

// "上页" / "下页": move one page when there is one and return true (the caller fills the page);
// otherwise say "模板页面已是第一页." / "模板页面已是最后一页。" and return false. Nothing happens
// without templates.
bool PreviousTemplatePage(Project& project, JobHost& host);
bool NextTemplatePage(Project& project, JobHost& host);

// Keeps the page on one that holds templates after the list shrank (page 0 when it is empty).
void ClampTemplatePage(Project& project);

} // namespace lumivex

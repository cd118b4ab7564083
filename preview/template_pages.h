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
    QString package;        // its package, whose preview clip gives the thumbnail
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

// The template the page selection points at (page × per page + selected slot), 0 when none.
int PageSelectedTemplate(const Project& project);
// Selects template n (1-based): its page, its position there and its row of the summary list.
void SelectTemplate(Project& project, int n);
// After template `removed` went: a template before it stays selected, a later one follows its
// new number, and when the removed one (or none) was selected, template 1 is. Nothing is selected
// when no template is left.
void SelectAfterRemoval(Project& project, int removed, int selectedBefore);

// Keeps the page on one that holds templates after the list shrank (page 0 when it is empty).
void ClampTemplatePage(Project& project);

} // namespace lumivex

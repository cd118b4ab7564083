#pragma once

namespace lumivex {

class JobHost;
class Project;

// The removal job for template k (1-based): its rows leave every template list,
// later templates move down by one number, the selected slot becomes -1. Its
// folder is deleted and the folders of later templates are renamed down by one,
// so every folder keeps matching its template's number.
void RemoveTemplate(Project& project, int k, JobHost& host);

// "删除模板": removes the template selected in the summary list, or shows
// "没有选中模板,选中模板后再删除." when none is. Returns true when one was removed
// (the caller returns the preview to its idle picture).
bool RemoveSelectedTemplate(Project& project, JobHost& host);

// The steps of RemoveSelectedTemplate around the removal job, for the window that
// runs the job in a progress window of its own. TemplateToRemove returns the
// selected template's number, or 0 after the message and the time display update.
// FinishTemplateRemoval takes that template's summary row out, lowers the count
// and updates the time display.
int TemplateToRemove(Project& project, JobHost& host);
void FinishTemplateRemoval(Project& project, int k);

// "全删模板": asks "是否删除全部模板." and clears every template list. Returns true
// when the templates were removed. Nothing is asked when there is none.
bool RemoveAllTemplates(Project& project, JobHost& host);

} // namespace lumivex

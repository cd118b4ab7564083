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

// "全删模板": asks "是否删除全部模板." and clears every template list. Returns true
// when the templates were removed. Nothing is asked when there is none.
bool RemoveAllTemplates(Project& project, JobHost& host);

} // namespace lumivex

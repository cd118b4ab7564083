#pragma once

#include <QString>

namespace lumivex {

class Project;
class JobHost;

// Caption of the render entry's messages: the "no templates" message has a caption per
// format, the other two share one.
QString RenderCheckCaption(const QString& formatWord, bool noTemplatesMessage);

// The render entry's checks, in order: templates, photos, fitted slots, then the frame sizes of
// the format (RenderSizeProblem; `mp4Lines` as RenderJob::run). Shows the first failing
// check's message through the host and returns false; true when the project can be rendered.
// The project is left unchanged.
bool CheckRenderEntry(const Project& project, const QString& formatWord, JobHost& host, int mp4Lines = 0);

} // namespace lumivex

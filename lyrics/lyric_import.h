#pragma once

#include <QStringList>

namespace lumivex {

class JobHost;
class Project;

// The lyric import job: records each chosen LRC path (its content is read
// only when the parser runs) as one row of the lyric window's candidate list
// (form8.suiListView1) and one of its candidate file list (form8.suiListView3). A path that
// is no regular file (a pipe, a device, a folder) is skipped with a message naming it.
void RunLyricImport(Project& project, const QStringList& paths, JobHost& host);

} // namespace lumivex

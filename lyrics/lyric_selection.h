#pragma once

#include <QString>

namespace lumivex {

class JobHost;
class Project;
struct LyricPlacement;

// The lyrics in use of the lyric window: the used-lyric list (form8.suiListView2)
// and its hidden twin, the lyric selection list (form8.suiListView4). Numbers
// given at append are never renumbered.

// Appends the selected candidate (form8.suiListView1.selected()) with the
// initial placement "2", "20", "0xFFFFFF", "5", "250"; nothing when none is selected.
void AppendSelectedLyric(Project& project);

// Imports one chosen file, selects it among the candidates and appends it (nothing when the
// import skipped it).
void AddLyric(Project& project, const QString& path, JobHost& host);

// Deletes the selected lyric in use (form8.suiListView2.selected()), if any.
void DeleteSelectedLyric(Project& project);

void DeleteAllLyrics(Project& project);

// Writes a placement into sub-items 4 to 8 of lyric selection row `row`;
// false (nothing written) when there is no such row.
bool StoreLyricPlacement(Project& project, int row, const LyricPlacement& placement);

// Rebuilds the main window's lyric summary list (form1.suiListView4) from the
// lyrics in use: one row per lyric file, name and type.
void RebuildLyricSummary(Project& project);

} // namespace lumivex

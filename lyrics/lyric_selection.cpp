/*
 * Manages which lyric files are in use and how each is placed on screen, working on the tables of
 * the project's form8. Adding a file runs from import through selecting the new candidate to
 * appending it, with the table's selection carrying the choice between the steps. Adding and
 * deleting do not refresh the main window's summary; RebuildLyricSummary has to be called for
 * that.
 */
#include "lyrics/lyric_selection.h"

#include "lyrics/lyric_import.h"
#include "lyrics/lyric_placement.h"
#include "model/project.h"
#include "model/table_columns.h"

namespace lumivex {

void AppendSelectedLyric(Project& project) {
    // A new lyric starts centred, size 20, white, at 5, 250.
    project.form8.appendSelected(CandidateColumn::Type, MediaFileColumn::ItemRow,
                                 {QStringLiteral("2"), QStringLiteral("20"), QStringLiteral("0xFFFFFF"),
                                  QStringLiteral("5"), QStringLiteral("250")});
}

void AddLyric(Project& project, const QString& path, JobHost& host) {
    const int before = project.form8.suiListView1.count();
    RunLyricImport(project, {path}, host);
    // The row count shows whether the import added a candidate.
    if (project.form8.suiListView1.count() == before)
        return; // skipped, and said why
    // The new candidate is taken to be the last row, and the append works on the selected one.
    project.form8.suiListView1.setSelected(project.form8.suiListView1.count() - 1);
    AppendSelectedLyric(project);
}

void DeleteSelectedLyric(Project& project) {
    project.form8.removeSelectedInUse();
}

void DeleteAllLyrics(Project& project) {
    project.form8.clearInUse();
}

bool StoreLyricPlacement(Project& project, int row, const LyricPlacement& placement) {
    TextTable& selection = project.form8.suiListView4;
    // Checked before the first write, so a row is never half updated; a row of -1, meaning no
    // lyric, ends here too.
    if (row < 0 || row >= selection.count())
        return false;
    selection.setSubItem(row, MediaFileColumn::PlacementMode, placement.mode);
    selection.setSubItem(row, MediaFileColumn::PlacementSize, placement.size);
    selection.setSubItem(row, MediaFileColumn::PlacementColour, placement.colour);
    selection.setSubItem(row, MediaFileColumn::PlacementX, placement.x);
    selection.setSubItem(row, MediaFileColumn::PlacementY, placement.y);
    selection.setSubItem(row, MediaFileColumn::PlacementKaraoke, placement.karaoke);
    selection.setSubItem(row, MediaFileColumn::PlacementHighlight, placement.highlight);
    return true;
}

void RebuildLyricSummary(Project& project) {
    const TextTable& used = project.form8.suiListView2;
    TextTable& summary = project.form1.suiListView4;
    // Starting from empty keeps repeated calls from duplicating rows.
    summary.clear();
    for (int r = 0; r < used.count(); ++r)
        summary.append({used.subItem(r, InUseColumn::Name), used.subItem(r, InUseColumn::Type)});
}

} // namespace lumivex

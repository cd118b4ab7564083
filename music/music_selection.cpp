/*
 * Moves songs from the candidates into the songs in use and out again, and answers for their
 * lengths. The list changes are made by form7 on the basis of its selected rows, so callers select
 * a row first; the code here adds the import, the player stop and the main window's summary.
 */
#include "music/music_selection.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "music/music_import.h"
#include "platform/music_player.h"

namespace lumivex {

void AppendSelectedMusic(Project& project) {
    project.form7.appendSelected(CandidateColumn::Seconds, MediaFileColumn::LengthMs);
}

bool AddMusic(Project& project, MusicPlayer& player, const QString& path, JobHost& host) {
    if (!RunMusicImport(project, player, {path}, host))
        return false;
    // The import appends at the end, so the new song is the last row.
    project.form7.suiListView1.setSelected(project.form7.suiListView1.count() - 1);
    AppendSelectedMusic(project);
    return true;
}

qint64 SongLengthMs(const Project& project, int row) {
    const Project::MediaWindow& w = project.form7;
    bool exact = false;
    // `exact` tells a cell without a valid number from a real 0.
    const qint64 ms = w.suiListView4.subItem(row, MediaFileColumn::LengthMs).toLongLong(&exact);
    if (exact && ms >= 0)
        return ms;
    // The 0.5 rounds to the nearest millisecond: "215" gives 215000.
    if (row < w.suiListView2.count())
        return qint64(w.suiListView2.subItem(row, InUseColumn::Seconds).toDouble() * 1000.0 + 0.5);
    return qint64(w.suiListView4.subItem(row, MediaFileColumn::Seconds).toDouble() * 1000.0 + 0.5);
}

void DeleteSelectedMusic(Project& project, MusicPlayer& player) {
    if (!player.fileName().isEmpty())
        player.stop();
    project.form7.removeSelectedInUse();
}

void DeleteAllMusic(Project& project, MusicPlayer& player) {
    project.form7.clearInUse();
    if (!player.fileName().isEmpty())
        player.stop();
}

void RebuildMusicSummary(Project& project) {
    const TextTable& used = project.form7.suiListView2;
    TextTable& summary = project.form1.suiListView3;
    summary.clear();
    for (int r = 0; r < used.count(); ++r)
        summary.append({used.subItem(r, InUseColumn::Name), used.subItem(r, InUseColumn::Type)});
}

} // namespace lumivex

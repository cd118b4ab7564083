#include "lyrics/lyric_selection.h"

#include "model/table_columns.h"
#include "lyrics/lyric_import.h"
#include "model/project.h"

namespace lumivex {

void AppendSelectedLyric(Project& project) {
    Project::MediaWindow& w = project.form8;
    const int k = w.suiListView1.selected();
    if (k < 0 || k >= w.suiListView1.count() || k >= w.suiListView3.count())
        return;
    w.suiListView2.append({QString::number(w.suiListView2.count() + 1), w.suiListView1.subItem(k, CandidateColumn::Name),
                           w.suiListView1.subItem(k, CandidateColumn::Type)});
    QStringList file{w.suiListView3.caption(k)};
    for (int i = MediaFileColumn::RunningNumber; i <= MediaFileColumn::ItemRow; ++i)
        file << w.suiListView3.subItem(k, i);
    file << QStringLiteral("2") << QStringLiteral("20") << QStringLiteral("0xFFFFFF") << QStringLiteral("5")
         << QStringLiteral("250");
    w.suiListView4.append(file);
}

void AddLyric(Project& project, const QString& path, JobHost& host) {
    RunLyricImport(project, {path}, host);
    project.form8.suiListView1.setSelected(project.form8.suiListView1.count() - 1);
    AppendSelectedLyric(project);
}

void DeleteSelectedLyric(Project& project) {
    project.form8.removeSelectedInUse();
}

void DeleteAllLyrics(Project& project) {
    project.form8.clearInUse();
}

} // namespace lumivex

/*
 * Turns a list of paths into rows of two form8 tables, one with name and type, the other with the
 * path and its running number. Each accepted path adds one row to both, so their rows stay paired
 * if they started level.
 */
#include "lyrics/lyric_import.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "music/music_import.h"
#include "storage/paths.h"

namespace lumivex {

void RunLyricImport(Project& project, const QStringList& paths, JobHost& host) {
    TextTable& candidates = project.form8.suiListView1;
    TextTable& candidateFiles = project.form8.suiListView3;
    host.setProgressRange(0, static_cast<int>(paths.size()));
    host.setProgress(0);
    for (const QString& path : paths) {
        // The file is read when the lyrics are shown: a pipe there would block the program.
        if (IsSpecialFile(path)) {
            host.showMessage(QStringLiteral("导入歌词"),
                             QStringLiteral("无法打开歌词文件“%1”：不是普通文件").arg(path),
                             {QStringLiteral("确定")});
            // Skipped paths advance too, so the progress still reaches paths.size().
            host.advance();
            continue;
        }
        // Counts accepted paths only and is not reset here, unlike the first column below, which
        // follows the current row count.
        ++project.lyricRunningNumber;
        candidates.append(
            {QString::number(candidates.count() + 1), ImportedFileName(path), ImportedFileType(path)});
        candidateFiles.append({path, QString::number(project.lyricRunningNumber), QString(kKindFile),
                               QStringLiteral("0"), QStringLiteral("0")});
        host.advance();
        host.yield();
    }
}

} // namespace lumivex

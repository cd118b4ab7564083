/*
 * Measures chosen songs by opening each one in the player, and records every success as a pair of
 * rows, one in the candidate list and one in the candidate file list.
 */
#include "music/music_import.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "platform/music_player.h"

#include <QFileInfo>

namespace lumivex {

QString ImportedFileName(const QString& path) {
    QString name = QFileInfo(path).fileName();
    name.chop(4);
    return name;
}

QString ImportedFileType(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot is still there when the last three characters are taken: "a.mp3" gives "MP3", but
    // "a.ra" gives ".RA".
    return dot < 0 ? QString() : name.mid(dot).right(3).toUpper();
}

bool RunMusicImport(Project& project, MusicPlayer& player, const QStringList& paths, JobHost& host) {
    TextTable& candidates = project.form7.suiListView1;
    TextTable& candidateFiles = project.form7.suiListView3;
    host.setProgressRange(0, static_cast<int>(paths.size()));
    host.setProgress(0);
    for (const QString& path : paths) {
        player.close();
        player.setFileName(path);
        if (const Result<void> opened = player.open(); !opened) {
            host.showMessage(QStringLiteral("导入音乐"), opened.detail(), {QStringLiteral("确定")});
            return false;
        }
        const QString seconds = QString::number(player.length() / 1000);
        // Counts on over successive imports, unlike the first column below, which follows the
        // current row count.
        ++project.musicRunningNumber;
        candidates.append({QString::number(candidates.count() + 1), ImportedFileName(path),
                           ImportedFileType(path), seconds});
        // The exact length (ms) rides along after the whole seconds: the album length and the
        // lyric clock of each song follow the real songs, not their rounded-down seconds.
        candidateFiles.append({path, QString::number(project.musicRunningNumber), QString(kKindFile),
                               QStringLiteral("0"), QStringLiteral("0"), seconds,
                               QString::number(player.length())});
        host.advance();
        host.yield();
    }
    // The last song is still loaded after the loop. With no paths the loop never ran, so the
    // player may hold no file at all.
    if (!player.fileName().isEmpty())
        player.stop();
    return true;
}

} // namespace lumivex

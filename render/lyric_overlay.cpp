#include "render/lyric_overlay.h"

#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_line.h"
#include "lyrics/lyric_placement.h"
#include "lyrics/lyric_timing.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "music/clock.h"
#include "music/music_selection.h"
#include "render/render_session.h"
#include "render/template_item_cut.h"
#include "storage/paths.h"
#include "templates/package_reader.h"

#include <QFileInfo>
#include <algorithm>

namespace lumivex {

void PrepareLyric(RenderSession& s) {
    Project& p = s.project;
    const int i = p.currentSongIndex;
    const TextTable& selection = p.form8.suiListView4;
    if (i < 0 || i >= selection.count())
        return;
    const QString kind = selection.subItem(i, MediaFileColumn::Kind);
    if (kind == kKindInPackage)
        CutOutTemplateItem(s, {p.form8.suiListView2, selection, p.lrc_suiListView, rel::kLyricCache, "歌词"},
                           i);
    if (kind == kKindInPackage || kind == kKindFile) {
        if (const Result<void> read = ParseLrcFile(p, i); !read)
            s.lstProgress.append(
                QStringLiteral("错误：无法读取歌词文件“%1”：%2").arg(selection.caption(i), read.detail()));
    }
}

void ShowLyricOfSong(RenderSession& s, qint64 songMs) {
    Project& p = s.project;
    const int song = s.Edit8.toInt();
    const TextTable& selection = p.form8.suiListView4;
    if (song < 0 || song >= selection.count() || song >= p.form8.suiListView2.count())
        return;
    const qint64 songEndMs = song < p.form7.suiListView2.count() ? SongLengthMs(p, song) : 0;
    ShowLyricAt(p.form12.timedLines, songMs, songEndMs, LyricPlacement::fromSelectionRow(selection, song),
                s.ShockwaveFlash1);
}

void RunLyricStep(RenderSession& s) {
    Project& p = s.project;
    const int song = s.Edit8.toInt();
    if (song == p.form8.suiListView2.count())
        return;
    const int songFrame = s.Edit7.toInt() + 1;
    s.Edit7 = QString::number(songFrame);
    // The song clock runs from the song's exact start in the album (25 frames a second), so
    // every song's lyrics keep time with its sound, however long the songs before it were.
    const qint64 albumMs = (qint64(s.Edit5.toInt()) + 1) * kAlbumFrameMs;
    const qint64 clockMs = std::max<qint64>(albumMs - s.songStartMs, 0);
    FramesToClock(p, clockMs / kAlbumFrameMs);
    s.LRC_text = ClockText(p);
    // The line sung at this frame's time, handed over on every frame: a template loaded since
    // the last frame starts without it.
    ShowLyricOfSong(s, clockMs);

    const TextTable& usedMusic = p.form7.suiListView2;
    if (song < usedMusic.count() && clockMs >= SongLengthMs(p, song)) {
        const int next = song + 1;
        s.Edit8 = QString::number(next);
        if (next < usedMusic.count() && next < p.form8.suiListView2.count()) {
            s.songStartMs += SongLengthMs(p, song);
            p.currentSongIndex = next;
            PrepareLyric(s);
            s.Edit7 = QStringLiteral("-1");
        }
    }
}

} // namespace lumivex

#include "render/lyric_overlay.h"

#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_placement.h"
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
        CutOutTemplateItem(s, {p.form8.suiListView2, selection, p.lrc_suiListView, rel::kLyricCache, "lyric"},
                           i);
    if (kind == kKindInPackage || kind == kKindFile) {
        if (const Result<void> read = ParseLrcFile(p, i); !read)
            s.lstProgress.append(QStringLiteral("Error: cannot read the lyric file %1: %2")
                                     .arg(selection.caption(i), read.detail()));
    }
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
    const qint64 albumMs = (qint64(s.Edit5.toInt()) + 1) * 40;
    const qint64 clockMs = std::max<qint64>(albumMs - s.songStartMs, 0);
    FramesToClock(p, clockMs / 40);
    s.LRC_text = ClockText(p);

    if (const std::optional<QString> line = LookupLyric(p, s.LRC_text)) {
        MoviePlayer& movie = s.ShockwaveFlash1;
        movie.setVariable(QStringLiteral("LRC_geci"), *line);
        const TextTable& selection = p.form8.suiListView4;
        if (song < selection.count())
            ApplyLyricPlacement(LyricPlacement::fromSelectionRow(selection, song), movie);
    }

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

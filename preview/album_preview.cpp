/*
 * Runs the playback of an album preview. The selected template's movie is cut from its package,
 * loaded into the movie player and played beside the first song and its lyrics; a step that fails
 * shows its message and returns false, leaving what already runs to Stop. While playing, ClockTick
 * follows the movie's frames and reports its end, and LyricTick follows the song's position. The
 * tables, the selection and the time display live in the shared Project, while the members
 * remember what plays and the frame last seen.
 */
#include "preview/album_preview.h"

#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_line.h"
#include "lyrics/lyric_placement.h"
#include "lyrics/lyric_timing.h"
#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "music/clock.h"
#include "platform/movie_player.h"
#include "platform/music_player.h"
#include "storage/paths.h"
#include "templates/package_reader.h"

namespace lumivex {

namespace {
const QString kCaption = QStringLiteral("播放");
// Gap between the running and the total time. ClockTick and IdleTimeText share it, so both
// displays have the same layout.
const QString kBlanks = QStringLiteral("     ");
} // namespace

AlbumPreview::AlbumPreview(Project& project, MoviePlayer& movie, MusicPlayer& music, JobHost& host)
    : project_(project), movie_(movie), music_(music), host_(host) {}

void AlbumPreview::fail(const QString& text) {
    host_.showMessage(kCaption, text, {QStringLiteral("确定")});
}

bool AlbumPreview::CheckCanPlay() {
    // A single slot with a Fitted value of 0 refuses playing, while a slot table without rows
    // passes. The result is used last, so a user who has no templates or photos hears of that
    // first.
    bool complete = true;
    const TextTable& slots = project_.zhaopiandaxiao_suiListView;
    for (int row = 0; row < slots.count(); ++row)
        if (slots.subItemInt(row, SlotColumn::Fitted) == 0)
            complete = false;
    QString text;
    if (project_.moban_suiListView.isEmpty())
        text = QStringLiteral("没有导入模板,不能播放效果");
    else if (project_.daoruzhaopian_suiListView.isEmpty())
        text = QStringLiteral("没有导入照片,不能播放效果");
    else if (!complete)
        text = QStringLiteral("照片剪辑没有完成,不能播放效果");
    if (text.isEmpty())
        return true;
    fail(text);
    return false;
}

int AlbumPreview::SelectedTemplate() const {
    // Pages count from 0 and slots from 1: with 10 per page, page 2 and slot 3 give 2 * 10 + 3 =
    // 23, which turns into 0 when the list holds only 22.
    const int n = project_.templatePage * project_.templatesPerPage + project_.selectedSlot;
    return n >= 1 && n <= project_.moban_suiListView.count() ? n : 0;
}

QSize AlbumPreview::ControlSize(QSize movieSize, bool fullScreen) {
    if (movieSize.isEmpty())
        return kFrameSize;
    // These two sizes fill the area without keeping their proportions: scaled, 720 x 576 would
    // come out as 476 x 380, but here it gets 476 x 390.
    if (fullScreen && (movieSize == QSize(352, 288) || movieSize == QSize(720, 576)))
        return kFullSize;
    // A movie that fits is enlarged only for full screen: 320 x 240 then becomes 476 x 357, and
    // otherwise stays 320 x 240.
    if (movieSize.width() <= kFrameSize.width() && movieSize.height() <= kFrameSize.height())
        return fullScreen ? movieSize.scaled(kFrameSize, Qt::KeepAspectRatio) : movieSize;
    return movieSize.scaled(kFrameSize, Qt::KeepAspectRatio);
}

bool AlbumPreview::CutMovie(int n) {
    const TextTable& templates = project_.moban_suiListView;
    const int row = n - 1;
    QString why;
    // Also catches n = 0, which SelectedTemplate returns when nothing is selected. The cut goes to
    // the path PlayMovie builds from the same number, so this step has to succeed before that one.
    if (row < 0 || row >= templates.count()) {
        why = QStringLiteral("没有选中的模板");
    } else if (const Result<void> cut =
                   CutEmbeddedFile(templates.subItem(row, TemplateColumn::PackagePath),
                                   templates.subItem(row, TemplateColumn::MovieOffset).toLongLong(),
                                   templates.subItem(row, TemplateColumn::MovieSize).toLongLong(),
                                   TemplateMoviePath(project_, n))) {
        host_.yield();
        return true;
    } else {
        why = cut.detail();
    }
    fail(QStringLiteral("模板文件无法读取,不能播放效果\n%1").arg(why));
    return false;
}

void AlbumPreview::ClearMovie() {
    // Without the blank movie the player shows black all the same.
    static_cast<void>(movie_.setMovie(DataPath(project_, QString::fromLatin1(rel::kBlankMovie))));
    movie_.stop();
}

bool AlbumPreview::StartMusic() {
    // Reset even when no song follows, because LyricTick picks the lyric row by this index.
    project_.currentSongIndex = 0;
    const TextTable& selection = project_.form7.suiListView4;
    // Having no song to play is no failure: the movie then runs silently, and only a file that
    // cannot be opened ends the start.
    if (project_.form7.suiListView2.isEmpty() || selection.isEmpty() ||
        selection.subItem(0, MediaFileColumn::Kind) != kKindFile)
        return true;
    music_.setFileName(selection.caption(0));
    if (const Result<void> opened = music_.open(); !opened) {
        const QString why = opened.detail();
        // An empty name tells Stop that there is no song to stop.
        music_.setFileName(QString());
        fail(QStringLiteral("音乐文件无法打开,不能播放效果\n%1").arg(why));
        return false;
    }
    music_.play();
    return true;
}

bool AlbumPreview::StartLyrics() {
    // Cleared first, so that each early return leaves the lyrics off. A result of true with the
    // flag still false means there is nothing to show, which is no error.
    lyricsRunning_ = false;
    const TextTable& selection = project_.form8.suiListView4;
    // Lyrics also need a song in the list, since their timing comes from the music player's
    // position.
    if (project_.form7.suiListView2.isEmpty() || project_.form8.suiListView2.isEmpty() ||
        selection.isEmpty() || selection.subItem(0, MediaFileColumn::Kind) != kKindFile)
        return true;
    if (const Result<void> read = ParseLrcFile(project_, 0); !read) {
        fail(QStringLiteral("歌词文件无法读取,不能播放效果\n%1").arg(read.detail()));
        return false;
    }
    lyricsRunning_ = true;
    return true;
}

bool AlbumPreview::PlayMovie(int n) {
    const QString path = TemplateMoviePath(project_, n);
    if (const Result<void> loaded = movie_.setMovie(path); !loaded) {
        fail(QStringLiteral("模板动画无法播放\n%1").arg(loaded.detail()));
        return false;
    }
    movie_.setVariable(QStringLiteral("va_al_In"), QStringLiteral("0"));
    // From the first frame: the end test then only meets the last frames after playing them.
    movie_.setFrameNum(0);
    // Matches the rewind above, so the first ClockTick cannot take the start for a wrap.
    lastFrame_ = 0;
    movie_.play();
    // Set only once the movie has loaded, so a failed load does not mark a template as playing.
    playing_ = n;
    project_.playingFlag = 1;
    return true;
}

bool AlbumPreview::ClockTick() {
    const int frame = movie_.frameNum();
    // Must come before ClockText, which reads the clock from the project; LyricTick writes that
    // clock too.
    FramesToClock(project_, frame);
    // The length of the template that plays, not of the first.
    const TextTable& summary = project_.form1.suiListView1;
    // Falls back to the first row when no template plays or the summary list is shorter than the
    // template's number.
    const int row = playing_ >= 1 && playing_ <= summary.count() ? playing_ - 1 : 0;
    const QString total =
        summary.isEmpty() ? QStringLiteral("00:00") : summary.subItem(row, TemplateSummaryColumn::Length);
    project_.form1.Label_xianshishijian = ClockText(project_) + kBlanks + total;
    const int totalFrames = movie_.totalFrames();
    // A tick may miss the frame TotalFrames - 2, and short movies never pass frame 50: the
    // end is the last frames reached, or the movie having looped to its start.
    const bool wrapped = frame < lastFrame_;
    lastFrame_ = frame;
    // With 100 frames the end is frame 98 or 99, or a drop such as 97 to 3. The test for frame > 0
    // keeps a movie of two frames from ending on its first tick, where 0 >= 2 - 2 holds, and a
    // total of 0 never counts as an end.
    return totalFrames > 0 && (wrapped || (frame > 0 && frame >= totalFrames - 2));
}

void AlbumPreview::LyricTick() {
    const qint64 position = music_.position();
    // The integer division drops the part of a second, so 61999 gives 61 and the clock does not
    // run ahead.
    SecondsToClock(project_, double(position / 1000));
    const TextTable& selection = project_.form8.suiListView4;
    const int song = project_.currentSongIndex;
    if (song < 0 || song >= selection.count())
        return;
    // The line of the frame the song is in, as the render shows it.
    ShowLyricAt(project_.form12.timedLines, AlbumFrameTime(position), music_.length(),
                LyricPlacement::fromSelectionRow(selection, song), movie_);
}

QString AlbumPreview::IdleTimeText() const {
    const TextTable& summary = project_.form1.suiListView1;
    return QStringLiteral("00:00") + kBlanks +
           (summary.isEmpty() ? QStringLiteral("00:00") : summary.subItem(0, TemplateSummaryColumn::Length));
}

QString AlbumPreview::timeText() const {
    return project_.form1.Label_xianshishijian;
}

void AlbumPreview::Stop() {
    project_.form1.Label_xianshishijian = IdleTimeText();
    // The name is set only while a song is open or being opened, so this also works after a start
    // that broke off before the music. It has to be read before it is cleared below.
    if (!music_.fileName().isEmpty())
        music_.stop();
    music_.close();
    music_.setFileName(QString());
    movie_.stop();
    lyricsRunning_ = false;
    lastFrame_ = -1;
    playing_ = 0;
    project_.playingFlag = 0;
}

} // namespace lumivex

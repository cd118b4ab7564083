#include "render/render_job.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "music/music_selection.h"
#include "render/album_encoding.h"
#include "render/audio_source.h"
#include "render/disc_author.h"
#include "render/frame_source.h"
#include "render/lyric_overlay.h"
#include "render/render_format.h"
#include "render/render_limits.h"
#include "render/render_output.h"
#include "render/render_session.h"
#include "storage/data_root_lock.h"
#include "templates/album_shape.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cmath>

namespace lumivex {

RenderJob::RenderJob(Project& project, JobHost& host, RenderLogSink* sink)
    : session_(std::make_unique<RenderSession>(project, host, sink)) {
    // The encoder's thread takes a core of its own: one more drawing thread only takes turns with
    // it, for more CPU and no shorter render (docs/performance.md).
    session_->drawThreads = std::max(1, QThread::idealThreadCount() - 1);
}

RenderJob::~RenderJob() = default;

void RenderJob::setDrawThreads(int threads) {
    session_->drawThreads = std::max(0, threads);
}

void RenderJob::setDiscImage(bool enabled, const QString& title) {
    session_->discImage = enabled;
    session_->discTitle = title;
}

void RenderJob::requestStop() {
    session_->stopRequested = true;
}

bool RenderJob::closeRequested() const {
    return session_->closeRequested;
}

int AlbumFrameCount(const Project& p) {
    long long frames = 0;
    if (p.lengthMode == 0) {
        for (int row = 0; row < p.moban_suiListView.count(); ++row)
            frames += p.moban_suiListView.subItemInt(row, TemplateColumn::Frames);
    } else {
        // The songs' exact lengths, summed before they are cut into frames: whole seconds per
        // song would lose up to a second at every song's end.
        long long ms = 0;
        for (int row = 0; row < p.form7.suiListView4.count(); ++row)
            ms += SongLengthMs(p, row);
        frames = ms / 40;
    }
    return int(std::clamp<long long>(frames, 0, INT_MAX));
}

namespace {

// Chapters closer than this to the album's end, or to the next chapter, are left out: a player
// could not show them.
constexpr int kShortestChapterFrames = 12;
// A title holds at most 99 chapters.
constexpr int kMostChapters = 99;

// The disc image of a finished album: chapters where the templates began, their middle frames
// for the menu, the bar and the log of the render.
void MakeDiscImage(RenderSession& s, RenderJob::Result& result) {
    const Project& p = s.project;
    if (RenderLogSink* sink = s.lstProgress.sink())
        sink->authoringStarted(s.Edit6);
    DiscJob job;
    job.format = s.Edit6;
    job.albumPath = result.outputPath;
    job.ntsc = p.tvStandard == QLatin1String("NTSC");
    // A 16:9 disc (a wide or vertical album on DVD or SVCD): the menu and the title set say so.
    job.wide = s.output.display == MclDisplay::SixteenNine;
    job.frames = result.frames;
    job.title = s.discTitle.isEmpty() && !p.moban_suiListView.isEmpty()
                    ? p.moban_suiListView.subItem(0, TemplateColumn::Name)
                    : s.discTitle;
    if (job.format == QLatin1String("DVD")) {
        const QSize thumbnail(320, 240);
        for (int i = 0; i < s.templateStarts.size() && job.chapters.size() < kMostChapters; ++i) {
            const int start = s.templateStarts[i];
            if (i > 0 && (start + kShortestChapterFrames > result.frames ||
                          start < job.chapters.last().startFrame + kShortestChapterFrames))
                continue;
            s.processEvents();
            job.chapters.append({start, p.moban_suiListView.subItem(i, TemplateColumn::Name),
                                 TemplateStill(p, i + 1, i == 0 ? QSize(768, 576) : thumbnail)});
        }
        if (!job.chapters.isEmpty()) {
            job.background = job.chapters.first().picture;
            job.chapters.first().picture =
                job.background.scaled(thumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    DiscHooks hooks;
    hooks.host = &s.host;
    hooks.log = [&s](const QString& line) { s.log(line); };
    hooks.stopRequested = [&s] { return s.stopRequested || s.stopped; };
    const DiscResult disc = AuthorDisc(job, hooks);
    result.discStopped = disc.stopped;
    result.discError = disc.error;
    if (disc.ok())
        result.discPath = DiscImagePath(result.outputPath, job.format);
}

// A text that ends as a sentence, so that another can follow it.
QString Sentence(const QString& text) {
    return text.isEmpty() || text.endsWith(QChar(0x3002)) ? text : text + QChar(0x3002);
}

// After the conversion: the finished album takes its name, an unfinished one keeps its own
// and the result says where; nothing is left behind when no frame was written.
void Conclude(RenderSession& s, RenderJob::Result& result, const QString& unfinished) {
    result.framesWritten = int(s.framesWritten);
    result.stopped = s.stopped && s.framesWritten < result.frames;
    const bool complete = !s.error && !result.stopped && result.frames > 0 &&
                          s.framesWritten >= result.frames && QFileInfo(unfinished).size() > 0;
    if (complete) {
        const Result<void> moved = MoveIntoPlace(unfinished, result.outputPath);
        if (moved)
            return;
        s.fail(moved.error());
    }
    // A stop or a short file without an error of its own: the album is what was not written.
    Error error = s.error.value_or(Error{Error::Kind::Write, result.outputPath, {}});
    if (result.frames == 0 && !s.error)
        error = {Error::Kind::Argument,
                 {},
                 QStringLiteral("相册“%1”没有可以制作的画面(没有选用音乐,或音乐没有时长)。")
                     .arg(result.outputPath)};
    else if (result.stopped && !s.error)
        error.detail = QStringLiteral("相册“%1”在第 %2 帧(共 %3 帧)时停止了制作。")
                           .arg(result.outputPath)
                           .arg(result.framesWritten)
                           .arg(result.frames);
    else if (!s.error)
        error.detail = QStringLiteral("相册“%1”只写入了 %2 帧(共 %3 帧)。")
                           .arg(result.outputPath)
                           .arg(result.framesWritten)
                           .arg(result.frames);
    const bool written = result.framesWritten > 0 && QFileInfo(unfinished).size() > 0;
    if (written && s.outputEnded) {
        result.partialPath = unfinished;
        error.detail = Sentence(error.detail) + QStringLiteral("未完成的相册保存在“%1”。").arg(unfinished);
    } else if (written) {
        // Without its end (an MP4's index) no player opens the file: it is not kept as an album.
        QFile::remove(unfinished);
        error.detail = Sentence(error.detail) +
                       QStringLiteral("未完成的相册无法写完成可以播放的文件,已经删除。没有生成相册。");
    } else {
        QFile::remove(unfinished);
        error.detail = Sentence(error.detail) + QStringLiteral("没有生成相册。");
    }
    result.error = std::move(error);
}

} // namespace

RenderJob::Result RenderJob::run(const QString& formatWord, const QString& chosenName, int lines) {
    RenderSession& s = *session_;
    Project& p = s.project;
    Result result;
    const std::optional<RenderFormat> format = RenderFormatFor(formatWord);
    if (!format) {
        result.error =
            Error{Error::Kind::Argument, {}, QStringLiteral("未知的输出格式“%1”。").arg(formatWord)};
        return result;
    }
    result.outputPath = QFileInfo(RenderOutputPath(chosenName, *format)).absoluteFilePath();
    // "folder/" names no file: it would make a hidden ".mpg" in the folder.
    const QString chosenFile = QFileInfo(chosenName).fileName();
    if (chosenFile.isEmpty() || chosenFile == QLatin1String(".") || chosenFile == QLatin1String("..") ||
        chosenFile.compare(format->extension, Qt::CaseInsensitive) == 0) {
        result.error =
            Error{Error::Kind::Argument, result.outputPath,
                  QStringLiteral("输出名称“%1”里没有文件名,请给相册取一个文件名。").arg(chosenName)};
        return result;
    }
    if (const QString problem = RenderSizeProblem(p, formatWord, lines); !problem.isEmpty()) {
        result.error = Error{Error::Kind::Argument, {}, problem};
        return result;
    }

    // One run per data tree: the working folders and the frame file are shared.
    const auto lock = HoldDataRoot(p);
    if (!lock) {
        result.error = lock.error();
        return result;
    }
    if (QFileInfo(result.outputPath).isDir()) {
        result.error = Error{Error::Kind::Argument, result.outputPath,
                             QStringLiteral("“%1”是一个文件夹,请选择一个文件名。").arg(result.outputPath)};
        return result;
    }
    if (const QString input = InputAtOutputPath(p, result.outputPath); !input.isEmpty()) {
        result.error = Error{
            Error::Kind::Argument, result.outputPath,
            QStringLiteral("相册“%1”会覆盖用到的文件“%2”,请换一个文件名。").arg(result.outputPath, input)};
        return result;
    }
    // Warned before anything is written: an album its disc cannot hold, a disk too full for it.
    const qint64 frames = AlbumFrameCount(p);
    for (const QString& warning :
         {DiscLengthWarning(formatWord, frames),
          FreeSpaceWarning(result.outputPath, EstimatedAlbumBytes(p, formatWord, frames, lines))}) {
        if (!warning.isEmpty() && s.host.showMessage(QStringLiteral("制作 %1 相册").arg(formatWord), warning,
                                                     {QStringLiteral("是"), QStringLiteral("否")}) != 1) {
            result.stopped = true;
            result.error = Error{Error::Kind::Argument, {}, QStringLiteral("没有开始制作相册。")};
            return result;
        }
    }
    const lumivex::Result<QString> reserved = ReserveUnfinishedPath(result.outputPath);
    if (!reserved) {
        result.error = reserved.error();
        return result;
    }
    const QString unfinished = *reserved;

    s.Edit6 = formatWord;
    p.outputFormat = formatWord;
    s.Edit2 = p.lengthMode == 0 ? QStringLiteral("m") : QStringLiteral("y");
    s.currentTemplate = 1;
    s.templateStarts = {0};
    // The album takes the shape of its first template.
    const QSize firstStage = FirstTemplateStage(p);
    s.output = RenderOutputFormat(*format, p.tvStandard, firstStage, RenderMp4Lines(p.qualitySetting, lines));
    s.outputFrame = MclOutputFrameSize(s.output, firstStage.width(), firstStage.height());
    s.log(QStringLiteral("Album shape %1, frame %2 x %3")
              .arg(StageShapeText(StageShapeOf(firstStage)))
              .arg(s.outputFrame.width)
              .arg(s.outputFrame.height));

    if (LoadTemplate(s)) {
        const int n = AlbumFrameCount(p);
        result.frames = n;
        s.ShockwaveFlash1.setFrameNum(s.ShockwaveFlash1.totalFrames());
        s.ShockwaveFlash1.setFrameNum(0);
        s.host.setProgressRange(0, n);
        s.host.setProgress(0);

        s.ListBox1.clear();
        s.ListBox2.clear();
        const QString frameFile = s.frameFile();
        for (int i = 0; i < n; ++i)
            s.ListBox1.append(frameFile);
        FillAudioList(s);

        if (!p.form7.suiListView2.isEmpty() && !p.form8.suiListView2.isEmpty()) {
            p.currentSongIndex = 0;
            PrepareLyric(s);
            ShowLyricOfSong(s, 0); // a line tagged at 0 shows on the first frame
        }

        s.edVideoOut = s.edAudioOut = unfinished;
        if (CaptureFrame(s, true) && !s.stopped) {
            s.Edit1 = s.Edit5 = s.Edit7 = QStringLiteral("-1");
            s.Edit8 = QStringLiteral("0");
            s.LRC_text.clear();
            s.songStartMs = 0;
            s.timer1Enabled = true;
            EncodeAlbum(s);
        }
    }
    s.timer1Enabled = false;
    Conclude(s, result, unfinished);
    if (s.discImage && result.ok() && IsDiscFormat(formatWord))
        MakeDiscImage(s, result);
    return result;
}

} // namespace lumivex

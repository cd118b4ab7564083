// lumivex-render: the album render without windows, on the same core as the program.
// Its options and help are in Interface() below.
#include "lyrics/lyric_placement.h"
#include "lyrics/lyric_selection.h"
#include "model/job_host.h"
#include "model/project.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/command_line.h"
#include "platform/music_player.h"
#include "platform/stop_signals.h"
#include "render/disc_author.h"
#include "render/progress_log.h"
#include "render/render_checks.h"
#include "render/render_format.h"
#include "render/render_job.h"
#include "storage/install_layout.h"
#include "storage/paths.h"
#include "storage/working_folders.h"
#include "templates/template_import.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <signal.h>
#include <unistd.h>

using namespace lumivex;

namespace {

// Renders an album from the command line, from reading the options to writing the album and, when
// asked, a disc image. main works in a fixed order: the options are parsed and checked, startup
// prepares the Project, the imports add to it, the entry checks judge it, and a RenderJob turns it
// into a file. One TerminalHost serves the imports, the checks and the job as the place for
// messages, progress and log lines. Stop requests pass through it too: its yield() looks for a
// caught signal and calls onInterrupt, which main ties to the job just before running it.
void Print(FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // The length is that of the UTF-8 bytes, not of the QString: a Chinese character is one QChar
    // there but three bytes here.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    // The bar goes to stderr and the log to stdout; flushing after each write keeps the two in
    // order when both reach the same terminal.
    std::fflush(to);
}

// Minutes are padded to two digits but never carried into hours, so 3725 seconds gives 62:05.
QString Clock(qint64 seconds) {
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Terminal host: messages with their captions, a progress bar with the remaining
// time on stderr (redrawn at most 10 times a second), the render log on stdout.
class TerminalHost : public JobHost, public RenderLogSink {
  public:
    // Empty until main has a job to stop; yield() does nothing about a signal before that.
    std::function<void()> onInterrupt;

    // Only stderr is tested, because the bar is drawn there; stdout may be redirected without
    // changing how the bar looks.
    TerminalHost() : tty_(isatty(STDERR_FILENO) != 0) {}

    void setProgressRange(int minimum, int maximum) override {
        minimum_ = minimum;
        maximum_ = maximum;
        // Restarting the clock makes the elapsed and remaining times count from this range, not
        // from the start of the program.
        clock_.start();
        // A draw time in the past lets the first position show at once on a terminal (0 + 1000 is
        // over the 100 ms limit). Elsewhere the limit is 5000 ms, so the first unforced line waits
        // until the clock reaches 4000 ms, unless the maximum comes sooner.
        lastDraw_ = -1000;
    }
    void setProgress(int position) override {
        position_ = position;
        draw(false);
    }
    void yield() override {
        // The job is asked to stop at most once. The flag is set before the call, so a yield()
        // made from inside onInterrupt does not ask again.
        if (StopSignal() != 0 && onInterrupt && !stopAsked_) {
            stopAsked_ = true;
            onInterrupt();
        }
    }
    int showMessage(const QString& caption, const QString& text, const QStringList& buttons) override {
        // The bar has no line end after it, so it is wiped before the message; the next draw
        // brings it back.
        clearBar();
        Print(stderr, QStringLiteral("[%1] %2\n").arg(caption, text));
        if (buttons.size() > 1)
            Print(stderr, QStringLiteral("  (已自动回答：%1)\n").arg(buttons.first()));
        // Nobody is there to answer, so each question gets the same reply, the first button, which
        // is the one named in the line printed above.
        return 1;
    }
    void logLine(const QString& line) override {
        // Frame lines are left out: the progress bar shows how far the render is, and a
        // line every ten frames would flood the log.
        if (line.startsWith(QLatin1String("Frame: ")))
            return;
        // The wipe goes to stderr before the line goes to stdout, or the text would run on from
        // the end of the bar. On a terminal the bar is then redrawn below the new line.
        clearBar();
        Print(stdout, line + QLatin1Char('\n'));
        if (tty_)
            draw(true);
    }
    // Called once the job has returned: it forces out the last position and ends the bar's line,
    // so that the closing messages start on a line of their own. Without a progress range nothing
    // is drawn and no line end is printed.
    void finish() {
        draw(true);
        if (tty_ && barShown_)
            Print(stderr, QStringLiteral("\n"));
        barShown_ = false;
    }

  private:
    void clearBar() {
        if (tty_ && barShown_) {
            // The carriage return goes back to the start of the line and the escape sequence
            // erases from there to its end.
            Print(stderr, QStringLiteral("\r\033[K"));
            barShown_ = false;
        }
    }
    void draw(bool force) {
        // An empty range would divide by zero below. It also covers the time before
        // setProgressRange, when clock_ has not been started.
        if (maximum_ <= minimum_)
            return;
        const qint64 now = clock_.elapsed();
        // Redraws are held to one per 100 ms on a terminal and one per 5 seconds elsewhere, where
        // each draw adds a line to the output. A forced draw or a position at the maximum gets
        // past the limit, so the full bar is not lost.
        if (!force && now - lastDraw_ < (tty_ ? 100 : 5000) && position_ < maximum_)
            return;
        lastDraw_ = now;
        const double done = double(position_ - minimum_) / double(maximum_ - minimum_);
        const int width = 30;
        const int filled = int(done * width + 0.5);
        // The time left assumes the speed so far continues. With 30 s gone and a quarter done, 30
        // * 0.75 / 0.25 gives 90 s, shown as 01:30; the bar then has 8 of its 30 cells filled and
        // the figure reads 25%. At zero progress there is no speed to go by, and 0 is shown.
        const qint64 left = done > 0 ? qint64(now / 1000.0 * (1 - done) / done + 0.5) : 0;
        const QString bar =
            QStringLiteral("[%1%2] %3% %4/%5, elapsed %6, left %7")
                .arg(QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char('-')))
                .arg(int(done * 100), 3)
                .arg(position_)
                .arg(maximum_)
                .arg(Clock(now / 1000), Clock(left));
        if (tty_) {
            Print(stderr, QStringLiteral("\r\033[K") + bar);
            barShown_ = true;
        } else {
            Print(stderr, bar + QLatin1Char('\n'));
        }
    }

    bool tty_;
    // True only while a bar stands on the terminal's current line with no line end after it; it
    // stays false when stderr is not a terminal.
    bool barShown_ = false;
    int minimum_ = 0, maximum_ = 0;
    QElapsedTimer clock_;
    // In milliseconds on clock_, so it has to be reset whenever that clock restarts.
    qint64 lastDraw_ = 0;
    bool stopAsked_ = false;
};

// The initial values are the defaults that hold when an option is not given. The format and the
// output name have none and must come from the command line.
struct Options {
    QStringList templates, photos, music, lyrics;
    QString size;
    QString format, tv = QStringLiteral("PAL"), quality = QStringLiteral("low"),
                    length = QStringLiteral("templates"), output;
    bool useAllPhotos = false;
    bool disc = false;
    QString title;
    bool karaoke = false;
};

ProgramInterface Interface() {
    using O = CommandOption;
    // Read() looks the options up by the long names spelled here, so a name has to change in both
    // places. The short name o shares an entry with output, which is the name Read() asks for.
    return {
        QStringLiteral("lumivex-render"),
        {QStringLiteral("--template PKG... --photo FILE... --format FORMAT -o NAME [OPTION]...")},
        QStringLiteral(
            "Renders an album into NAME (+ .mpg, .mp4 or .avi when NAME does not end in it), using the data "
            "root the program uses. It imports the templates, photos, songs and lyrics in that order (songs "
            "and lyric files are paired by position), prints every message a window would show with its "
            "caption, draws a progress bar with the remaining time, and exits non-zero when a check fails or "
            "the conversion reports an error. SIGINT and SIGTERM stop the render and keep what was made.\n\n"
            "MP4 is H.264 and AAC with square pixels at the first template's proportions; its frame rate "
            "follows the first template's stage.\n\n"
            "--disc also makes the disc image of a VCD, SVCD or DVD album beside it: NAME.bin and NAME.cue "
            "(vcdimager), or NAME.iso, a DVD-Video image (dvdauthor, spumux, genisoimage) with a chapter at "
            "the start of each template and a menu of them."),
        {
            {{QStringLiteral("template")},
             O::List,
             QStringLiteral("PKG"),
             QStringLiteral("template packages, imported in the order given")},
            {{QStringLiteral("photo")},
             O::List,
             QStringLiteral("FILE"),
             QStringLiteral("JPG and PNG photos")},
            {{QStringLiteral("music")}, O::List, QStringLiteral("MP3"), QStringLiteral("songs")},
            {{QStringLiteral("lyrics")},
             O::List,
             QStringLiteral("LRC"),
             QStringLiteral("LRC lyric files; lyric file n goes with song n")},
            {{QStringLiteral("format")},
             O::Value,
             QStringLiteral("FORMAT"),
             QStringLiteral("VCD, SVCD, DVD, MP4 or AVI")},
            {{QStringLiteral("size")},
             O::Value,
             QStringLiteral("LINES"),
             QStringLiteral(
                 "720 or 1080 lines on the short side (MP4 only: 1280 x 720 for a 16:9 album, 720 x "
                 "1280 for a 9:16 one); without it 720, or 1080 at high quality")},
            {{QStringLiteral("tv")},
             O::Value,
             QStringLiteral("STANDARD"),
             QStringLiteral("PAL (default) or NTSC")},
            {{QStringLiteral("quality")},
             O::Value,
             QStringLiteral("QUALITY"),
             QStringLiteral("picture quality: low (default) or high")},
            {{QStringLiteral("length")},
             O::Value,
             QStringLiteral("MODE"),
             QStringLiteral("album length: templates (default) or music")},
            {{QStringLiteral("use-all-photos")},
             O::Flag,
             {},
             QStringLiteral("repeat the templates, in order, until every photo has a slot")},
            {{QStringLiteral("disc")},
             O::Flag,
             {},
             QStringLiteral("also make the disc image (VCD, SVCD and DVD)")},
            {{QStringLiteral("title")},
             O::Value,
             QStringLiteral("TEXT"),
             QStringLiteral("the DVD menu's title (default: the first template's name)")},
            {{QStringLiteral("karaoke")},
             O::Flag,
             {},
             QStringLiteral(
                 "sweep the sung part of each lyric line in yellow (word by word with word tags)")},
            {{QStringLiteral("o"), QStringLiteral("output")},
             O::Value,
             QStringLiteral("NAME"),
             QStringLiteral("the album's file name")},
        },
        QStringLiteral("Environment:\n"
                       "  LUMIVEX_DRIVE  the folder that holds the data roots (mp_pic1/mp_pic, ...);\n"
                       "                 ~/.local/share/lumivex when unset\n"),
    };
}

// The options' values into `o`; an error text when they are wrong.
QString Read(const CommandLine& cl, Options& o) {
    if (!cl.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument %1").arg(cl.positionalArguments().constFirst());
    o.templates = cl.values(QStringLiteral("template"));
    o.photos = cl.values(QStringLiteral("photo"));
    o.music = cl.values(QStringLiteral("music"));
    o.lyrics = cl.values(QStringLiteral("lyrics"));
    // Copies a value only when its option was given, so the defaults in Options survive.
    const auto take = [&](const char* name, QString& into) {
        if (cl.isSet(QLatin1String(name)))
            into = cl.value(QLatin1String(name));
    };
    take("format", o.format);
    take("size", o.size);
    take("tv", o.tv);
    take("quality", o.quality);
    take("length", o.length);
    take("output", o.output);
    o.useAllPhotos = cl.isSet(QStringLiteral("use-all-photos"));
    o.disc = cl.isSet(QStringLiteral("disc"));
    take("title", o.title);
    o.karaoke = cl.isSet(QStringLiteral("karaoke"));
    // The format and the TV standard are accepted in any letter case, and later comparisons rely
    // on the capitals. Quality and length are not converted: "mp4" passes, "High" is refused.
    o.format = o.format.toUpper();
    o.tv = o.tv.toUpper();
    if (!RenderFormatFor(o.format))
        return QStringLiteral("--format must be VCD, SVCD, DVD, MP4 or AVI");
    // Only these two texts or an empty one get through, so the toInt() calls in main can yield
    // just 720, 1080 or 0, where 0 means that no size was given.
    if (!o.size.isEmpty() && o.size != QLatin1String("720") && o.size != QLatin1String("1080"))
        return QStringLiteral("--size must be 720 or 1080");
    if (!o.size.isEmpty() && o.format != QLatin1String("MP4"))
        return QStringLiteral("--size applies to MP4 only");
    if (o.tv != QLatin1String("PAL") && o.tv != QLatin1String("NTSC"))
        return QStringLiteral("--tv must be PAL or NTSC");
    if (o.quality != QLatin1String("low") && o.quality != QLatin1String("high"))
        return QStringLiteral("--quality must be low or high");
    if (o.length != QLatin1String("templates") && o.length != QLatin1String("music"))
        return QStringLiteral("--length must be templates or music");
    if (o.disc && !IsDiscFormat(o.format))
        return QStringLiteral("--disc applies to VCD, SVCD and DVD");
    if (!o.title.isEmpty() && !o.disc)
        return QStringLiteral("--title applies with --disc");
    if (o.output.isEmpty())
        return QStringLiteral("-o NAME is required");
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Fonts for the lyric line need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Runs before the application object is made, so what it sets up is in place when Qt starts.
    EnsurePrivateRuntimeFolder();
    QGuiApplication app(argc, argv);
    CommandLine cl(Interface());
    if (app.arguments().size() < 2)
        return cl.shortUsage();
    if (const std::optional<int> done = cl.parse(app.arguments()))
        return *done;
    Options o;
    // An empty text means the options are in order; a text is passed on as a usage error before
    // any project work starts.
    if (const QString error = Read(cl, o); !error.isEmpty())
        return cl.usageError(error);

    // SIGINT and SIGTERM stop the render as the stop button does, so the file is finished properly.
    CatchStopSignals({SIGINT, SIGTERM});
    Project project;
    project.programFolder = ProgramFolder(DefaultDrive());
    // The program folder is set before this call and the options are stored after it, so startup
    // cannot replace what the command line asked for.
    if (const Result<void> started = RunStartup(project, DefaultDrive()); !started) {
        Print(stderr, QStringLiteral("lumivex-render: %1\n").arg(started.detail()));
        return 1;
    }
    project.tvStandard = o.tv;
    project.qualitySetting = o.quality == QLatin1String("high") ? 1 : 0;
    project.lengthMode = o.length == QLatin1String("music") ? 1 : 0;
    project.useAllPhotos = o.useAllPhotos;

    TerminalHost host;
    Print(stdout, QStringLiteral("数据文件夹：%1\n").arg(project.form1.Edit3));

    // Imports in the program's order: templates, photos, songs, lyrics.
    const TemplateImportResult imported =
        ImportTemplates(project, o.templates, host, [&] { AssignAndFitPhotos(project, host); });
    // These details are printed but do not end the run; whether the project can be rendered is
    // decided by the entry checks further down.
    for (const QString& line : imported.details())
        Print(stderr, QStringLiteral("lumivex-render: %1\n").arg(line));
    // Without photos on the command line the check and the report are skipped too. A refusal by
    // CanImportPhotos skips only the photos, and the run goes on to the songs.
    if (!o.photos.isEmpty() && CanImportPhotos(project, host)) {
        ImportPhotos(project, o.photos, host);
        ReportMissingPhotoTypes(project, host);
    }
    // One player serves all the songs, which are added in the order given; lyric files follow in
    // theirs, as the two are paired by position.
    MusicPlayer player;
    for (const QString& song : std::as_const(o.music))
        AddMusic(project, player, song, host);
    for (const QString& lyric : std::as_const(o.lyrics))
        AddLyric(project, lyric, host);
    // This has to follow the lyric import, since it walks the rows that exist by now; with no
    // lyrics it does nothing. Each row is read whole and stored back with one field changed, which
    // keeps its other settings.
    if (o.karaoke)
        for (int row = 0; row < project.form8.suiListView4.count(); ++row) {
            LyricPlacement placement = LyricPlacement::fromSelectionRow(project.form8.suiListView4, row);
            placement.karaoke = QStringLiteral("1");
            StoreLyricPlacement(project, row, placement);
        }
    // Used for a signal caught during startup or the imports, when there is no job to stop. The
    // exit code follows the shell's custom of 128 plus the signal number: 130 for SIGINT (2), 143
    // for SIGTERM (15).
    const auto interrupted = [] {
        Print(stderr, QStringLiteral("lumivex-render: 收到信号 %1,制作开始前已停止,没有生成相册。\n")
                          .arg(StopSignal()));
        return 128 + StopSignal();
    };
    if (StopSignal() != 0)
        return interrupted();

    if (!CheckRenderEntry(project, o.format, host, o.size.toInt()))
        return 1;
    // Checked before the render, so that a disc that cannot be made is refused before time is
    // spent on the album.
    if (o.disc && !CheckDiscEntry(project, o.format, host))
        return 1;

    // The host is passed twice because it plays two parts, the JobHost for messages and progress
    // and the sink for log lines. The job is declared after the project and the host, so it is
    // destroyed before them.
    RenderJob job(project, host, &host);
    job.setDiscImage(o.disc, o.title);
    // The lambda refers to the local job, so it must not be called once main has left that job's
    // scope. A signal caught after the test above is still seen by the next yield(), which reads
    // StopSignal() afresh.
    host.onInterrupt = [&job] { job.requestStop(); };
    const RenderJob::Result result = job.run(o.format, o.output, o.size.toInt());
    host.finish();
    // The result decides here, not the signal: a stopped render whose result is still ok goes on
    // to report its file, and the signal only selects the exit code of a failed one.
    if (!result.ok()) {
        Print(stderr, QStringLiteral("lumivex-render: %1\n").arg(result.detail()));
        return StopSignal() != 0 ? 128 + StopSignal() : 1;
    }
    Print(stdout,
          QStringLiteral("相册已写入 %1(共 %2 帧)\n").arg(result.outputPath).arg(result.framesWritten));
    // The album is already written at this point and stays; the exit code is still non-zero
    // because the disc image that was asked for is absent.
    if (o.disc && result.discPath.isEmpty()) {
        Print(stderr, result.discStopped
                          ? QStringLiteral("lumivex-render: 光盘映像的制作已停止,没有生成光盘映像。\n")
                          : QStringLiteral("lumivex-render: 没有生成光盘映像(原因见上面的信息)。\n"));
        return StopSignal() != 0 ? 128 + StopSignal() : 1;
    }
    if (o.disc)
        Print(stdout, QStringLiteral("光盘映像已写入 %1\n").arg(result.discPath));
    return 0;
}

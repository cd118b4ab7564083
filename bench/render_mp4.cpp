// MP4 at 720 and 1080 lines: the demo album rendered whole, against the ffmpeg program encoding
// the same frames with the same settings (libx264 veryfast, the preset's CRF, High profile,
// 2 s GOP, BT.601 matrix with BT.709 primaries, AAC 192 kbit/s 48 kHz stereo, index first) in the same run.
// The reference frames are pictures of the first template drawn at the output size by this run, read from BMP
// files as the render reads its frame file. Our encoder alone on those same files is measured too. Each
// measurement runs in a child process; peak memory is its ru_maxrss.
//
// Usage: bench_render_mp4 [720|1080 ...]   (default: 720 1080)
#include "lyrics/lyric_selection.h"
#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/mcl.h"
#include "platform/mcl_presets.h"
#include "platform/movie_player.h"
#include "platform/music_player.h"
#include "render/render_job.h"
#include "storage/paths.h"
#include "storage/working_folders.h"
#include "support/bench_support.h"
#include "support/build_paths.h"
#include "support/temp_drive.h"
#include "templates/package_reader.h"
#include "templates/template_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Without mode arguments the program is the parent: for each line count it measures the whole
// render, our encoder alone and ffmpeg, one after another, and prints a table row for each. The
// first two run in this program's own --render and --encode modes, which report as words on stdout
// that Child parses. The render goes first because its frame count sets the length of the other
// two runs. The --capture mode must finish before either encoder starts, since both read its BMP
// files from the temporary directory.
extern char** environ;

using namespace lumivex;

namespace {

const QString kBuild = test::BinaryDir();
// RunCapture writes this many files, and both encoders cycle through them with i % kPictures, so
// frame 120 reads f20.bmp.
constexpr int kPictures = 50;

// User and system time added together. The microsecond parts are summed before the division: 1 s +
// 2 s with 300000 + 400000 us gives 3.7.
double CpuSeconds(const rusage& u) {
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Child: the whole render. Prints "frames seconds peakKb".
int RunRender(int lines) {
    // The album and the job are built before the timer starts, so the wall time covers job.run
    // alone.
    test::DemoAlbum album;
    QTemporaryDir out;
    RenderJob job(album.project, album.host);
    QElapsedTimer timer;
    timer.start();
    const RenderJob::Result r = job.run(QStringLiteral("MP4"), out.path() + QStringLiteral("/album"), lines);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!r.ok()) {
        std::fprintf(stderr, "render failed: %s\n", qPrintable(r.detail()));
        return 1;
    }
    // Child accepts a run only when it finds exactly four words: frames, wall seconds, peak KB,
    // CPU seconds. Errors go to stderr, so a failed run prints none of them.
    std::printf("%d %.3f %ld %.3f\n", r.frames, seconds, test::PeakKb(), test::CpuSeconds());
    return 0;
}

// Child: kPictures pictures of the first template, drawn at the output size, as BMP files
// f0.bmp ... in `dir`. Prints "width height".
int RunCapture(int lines, const QString& dir) {
    test::DemoAlbum album;
    const TextTable& t = album.project.moban_suiListView;
    // TemplateMoviePath counts templates from 1 while the table rows count from 0, so 1 here and
    // row 0 below are the same template.
    const QString movie = TemplateMoviePath(album.project, 1);
    static_cast<void>(CutEmbeddedFile(t.subItem(0, TemplateColumn::PackagePath),
                                      t.subItem(0, TemplateColumn::MovieOffset).toLongLong(),
                                      t.subItem(0, TemplateColumn::MovieSize).toLongLong(), movie));
    MoviePlayer player;
    static_cast<void>(player.setMovie(movie));
    // The size comes from the same preset the encoders use, applied to the template's own width
    // and height, so the pictures are drawn at the output size and not scaled afterwards.
    const MclSize size =
        MclOutputFrameSize(*MclPresetFormat(kMclPresetMp4, kMclStandardPal, lines),
                           t.subItemInt(0, TemplateColumn::Width), t.subItemInt(0, TemplateColumn::Height));
    player.setSize(QSize(size.width, size.height));
    for (int i = 0; i < kPictures; ++i) {
        // Five movie frames apart, so the pictures cover frames 0 to 245.
        player.setFrameNum(i * 5);
        // RGB888 has no alpha channel, so the files hold plain opaque colour.
        player.grab()
            .convertToFormat(QImage::Format_RGB888)
            .save(dir + QStringLiteral("/f%1.bmp").arg(i), "BMP");
    }
    std::printf("%d %d\n", size.width, size.height);
    return 0;
}

// Child: our conversion layer alone on the captured files. Prints "frames seconds peakKb".
int RunEncoderAlone(int lines, const QString& dir, int frames) {
    MclHandle h = MclCreate();
    MclList video = MclListCreate(), audio = MclListCreate();
    for (int i = 0; i < frames; ++i)
        MclListAdd(video, (dir + QStringLiteral("/f%1.bmp").arg(i % kPictures)).toStdString());
    MclListAdd(audio, (kBuild + QStringLiteral("/data/demo/song.mp3")).toStdString());
    // Makes the callback that feeds one source. It holds a copy of the list handle, so it stays
    // valid after this lambda returns, but the list itself must live until MclConvert is done. An
    // index without a name reports the source as finished, which ends that stream.
    auto answer = [](MclList list) {
        return [list](MclSource* src, int index) {
            std::string name;
            if (MclListGetName(list, index, name))
                MclSourceSetFile(src, name);
            else
                MclSourceFinished(src);
        };
    };
    MclAssignVideoSource(h, answer(video));
    MclAssignAudioSource(h, answer(audio));
    MclSetFormatPreset(h, kMclPresetMp4, kMclStandardPal, lines);
    MclVideoSetKeepDuration(h, true);
    // Video and audio get the same path, as both belong in one MP4.
    const std::string out = (dir + QStringLiteral("/mcl.mp4")).toStdString();
    MclVideoSetFileName(h, out);
    MclAudioSetFileName(h, out);
    // Started after the lists and settings are ready, so only the conversion is timed.
    QElapsedTimer timer;
    timer.start();
    MclConvert(h);
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Read before MclFree, because the handle can't be asked afterwards.
    const int error = MclGetError(h);
    MclListFree(video);
    MclListFree(audio);
    MclFree(h);
    if (error) {
        std::fprintf(stderr, "encoder failed: %d\n", error);
        return 1;
    }
    std::printf("%d %.3f %ld %.3f\n", frames, seconds, test::PeakKb(), test::CpuSeconds());
    return 0;
}

// One run's numbers; ok stays false until a run has delivered them, and main then prints "failed"
// instead of a row.
struct Measure {
    int frames = 0;
    double seconds = 0;
    long peakKb = 0;
    double cpu = 0; // user + system seconds
    bool ok = false;
};

Measure Child(const QStringList& args) {
    const QStringList parts = test::ChildWords(args);
    Measure m;
    if (parts.size() == 4) {
        m.frames = parts[0].toInt();
        m.seconds = parts[1].toDouble();
        m.peakKb = parts[2].toLong();
        m.cpu = parts[3].toDouble();
        m.ok = true;
    }
    return m;
}

// The ffmpeg program on the same files with the same settings; its own peak memory by wait4.
Measure RunFfmpeg(int lines, const QString& dir, int frames) {
    // CRF, GOP and audio bit rate are taken from our preset, so ffmpeg follows when the preset
    // changes.
    const MclOutputFormat f = *MclPresetFormat(kMclPresetMp4, kMclStandardPal, lines);
    // The frame list: the same cycle of files the other runs read.
    const QString list = dir + QStringLiteral("/frames.txt");
    {
        // The block closes the list file, which writes it out before ffmpeg opens it. The concat
        // reader resolves these names relative to the list's own folder. Each picture lasts 0.04
        // s, which is 25 frames per second.
        std::ofstream out(list.toStdString());
        for (int i = 0; i < frames; ++i)
            out << "file 'f" << (i % kPictures) << ".bmp'\nduration 0.04\n";
    }
    // Takes the text between "crf=" and the next colon: "a=1:crf=20:b=2" gives "20".
    const QString crf =
        QString::fromLatin1(f.videoOptions).section(QStringLiteral("crf="), 1).section(':', 0, 0);
    // The first word is argv[0], not an option. The scale filter converts RGB to limited-range
    // BT.601, and the three colour options label the stream to match. -frames:v caps the pictures
    // at the render's count, and -shortest stops the song from running on past them.
    const QStringList args = {QStringLiteral("ffmpeg"),
                              "-v",
                              "error",
                              "-y",
                              "-f",
                              "concat",
                              "-safe",
                              "0",
                              "-i",
                              list,
                              "-i",
                              kBuild + QStringLiteral("/data/demo/song.mp3"),
                              "-map",
                              "0:v",
                              "-map",
                              "1:a",
                              "-frames:v",
                              QString::number(frames),
                              "-r",
                              "25",
                              "-vf",
                              "scale=out_color_matrix=bt601:out_range=tv,format=yuv420p",
                              "-c:v",
                              "libx264",
                              "-preset",
                              "veryfast",
                              "-crf",
                              crf,
                              "-profile:v",
                              "high",
                              "-g",
                              QString::number(f.gop),
                              "-colorspace",
                              "smpte170m",
                              "-color_primaries",
                              "bt709",
                              "-color_trc",
                              "bt709",
                              "-c:a",
                              "aac",
                              "-b:a",
                              QString::number(f.audioBitRate),
                              "-ar",
                              "48000",
                              "-ac",
                              "2",
                              "-shortest",
                              "-movflags",
                              "+faststart",
                              dir + QStringLiteral("/ffmpeg.mp4")};
    // Holds the text that the argv pointers refer to, so it must stay alive until the process has
    // been spawned.
    std::vector<QByteArray> bytes;
    std::vector<char*> argv = test::SpawnArguments(args, bytes);
    // Here the wall time includes starting the process and waiting for its exit.
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Measure m;
    // posix_spawnp returns an error number, not -1. If ffmpeg can't be started, the empty Measure
    // keeps ok false and the ratio columns show 0.
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return m;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this process alone; getrusage for children would mix in the render
    // and encoder runs that came before.
    wait4(pid, &status, 0, &usage);
    m.seconds = timer.nsecsElapsed() / 1e9;
    m.frames = frames;
    m.peakKb = usage.ru_maxrss;
    m.cpu = CpuSeconds(usage);
    // Death by a signal and a nonzero exit status both count as failure, even though the numbers
    // above are filled in.
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// getloadavg returns how many samples it got, so anything but 1 is reported as 0.
double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first. Offscreen needs no display; a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--render"))
        return RunRender(args[1].toInt());
    if (args.size() == 3 && args[0] == QLatin1String("--capture"))
        return RunCapture(args[1].toInt(), args[2]);
    if (args.size() == 4 && args[0] == QLatin1String("--encode"))
        return RunEncoderAlone(args[1].toInt(), args[2], args[3].toInt());

    QStringList sizes = args;
    if (sizes.isEmpty())
        sizes = {QStringLiteral("720"), QStringLiteral("1080")};
    std::printf("cores %ld, load average %.2f at start\n", sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
    std::printf("%-5s %-9s %6s %8s %8s %9s %8s %8s %8s\n", "lines", "run", "frames", "seconds", "x realtm",
                "vs ffmpeg", "cpu s", "cpu vs", "peak MB");
    for (const QString& size : sizes) {
        const int lines = size.toInt();
        const Measure render = Child({QStringLiteral("--render"), QString::number(lines)});
        // Without a frame count the other runs have no length, so this size is skipped and the
        // next one tried.
        if (!render.ok) {
            std::printf("%-5d render failed\n", lines);
            continue;
        }
        // Deleted at the end of each pass, together with the pictures and both encoded movies.
        QTemporaryDir dir;
        if (test::ChildWords({QStringLiteral("--capture"), QString::number(lines), dir.path()}).size() != 2) {
            std::printf("%-5d capture failed\n", lines);
            continue;
        }
        const Measure mcl = Child(
            {QStringLiteral("--encode"), QString::number(lines), dir.path(), QString::number(render.frames)});
        const Measure ffmpeg = RunFfmpeg(lines, dir.path(), render.frames);
        // 1400 frames are 56 s of album; rendered in 7 s, that shows as 8.00 times real time.
        const double realTime = render.frames * 0.04;
        auto row = [&](const char* name, const Measure& m) {
            if (!m.ok) {
                std::printf("%-5d %-9s failed\n", lines, name);
                return;
            }
            // Ratios are ffmpeg's figure over this run's: 12 s against 8 s gives 1.50, and
            // ffmpeg's own row shows 1.00. That is why rows are printed only after ffmpeg has run.
            std::printf("%-5d %-9s %6d %8.2f %8.2f %9.2f %8.2f %8.2f %8.1f\n", lines, name, m.frames,
                        m.seconds, realTime / m.seconds, ffmpeg.ok ? ffmpeg.seconds / m.seconds : 0.0, m.cpu,
                        ffmpeg.ok ? ffmpeg.cpu / m.cpu : 0.0, m.peakKb / 1024.0);
        };
        row("render", render);
        row("mcl only", mcl);
        row("ffmpeg", ffmpeg);
        std::printf("load average %.2f after %d lines\n", LoadAverage(), lines);
        // Shows each size as soon as it is done, even when stdout is a pipe.
        std::fflush(stdout);
    }
    std::printf("x realtm: album seconds / wall seconds; vs ffmpeg: ffmpeg wall seconds / this run's "
                "(above 1 is faster than ffmpeg); cpu vs: the same for CPU seconds\n");
    return 0;
}

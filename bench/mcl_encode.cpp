// Encoding speed of the conversion layer against the ffmpeg program on the same input:
// 1500 BMP frames on disk (60 s at 25 frames a second, the render's 704x576 capture size) and a
// 60 s song, for each preset. Prints the time ratio and peak memory. A third run hands the library
// 50 of the same pictures at the output frame size from memory, cycled (how the render feeds it).
//
// bench_mcl_encode [frames]   (default 1500)

#include "platform/mcl.h"
#include "platform/mcl_presets.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace lumivex;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// User plus system time, added over the threads of the process, so it can exceed the wall time.
// For RUSAGE_CHILDREN the system counts a child once it has ended and been waited for. Both
// counters run from the start of the process, so a caller takes the difference of two readings.
double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// In kilobytes on Linux. This is a high-water mark that never falls, and for children it is the
// largest single child, not their sum.
long PeakKb(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss;
}

// A photo-like picture panned a little every frame, as a slideshow moves.
QImage Frame(const QImage& photo, int n) {
    QImage img(704, 576, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    // The offsets wrap so that the 624 x 516 cut stays inside the 900 x 700 photo: at most 199 +
    // 624 = 823 across and 118 + 516 = 634 down. Frame 70 starts at (10, 20).
    const int dx = (n * 3) % 200, dy = (n * 2) % 120;
    p.drawImage(QPoint(40, 30), photo, QRect(dx, dy, 624, 516));
    p.setPen(Qt::white);
    p.setFont(QFont("Sans", 28));
    p.drawText(60, 540, QString("Frame %1").arg(n));
    return img;
}

// Fixed arithmetic instead of random numbers, so the encoders get the same picture in every run
// and results can be compared.
QImage Photo() {
    QImage img(900, 700, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 900, 700);
    g.setColorAt(0, QColor(30, 80, 160));
    g.setColorAt(1, QColor(230, 180, 90));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 120; ++i) {
        p.setBrush(QColor::fromHsv((i * 47) % 360, 120 + i % 100, 120 + (i * 13) % 130));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint((i * 131) % 900, (i * 71) % 700), 10 + i % 50, 10 + (i * 7) % 40);
    }
    return img;
}

// Returns the wall time of MclConvert alone; setup and clean-up are outside the clock. The names
// in `frames` set the length of the film even when `inMemory` supplies the pictures. A failed run
// is reported on stderr, but its time is still returned.
double RunLibrary(const std::vector<std::string>& frames, const std::string& song, int preset,
                  const std::string& out, const std::vector<QImage>& inMemory = {}) {
    MclHandle h = MclCreate();
    MclList video = MclListCreate();
    MclList audio = MclListCreate();
    std::int64_t calls = 0;
    MclAssignVideoSource(h, [&](MclSource* s, int i) {
        std::string name;
        // Running off the end of the list is what ends the video. In memory mode the name is just
        // this end test, and the picture comes from the cycle: with 50 pictures, frame 1499 uses
        // number 49.
        if (!MclListGetName(video, i, name))
            MclSourceFinished(s);
        else if (!inMemory.empty())
            MclSourceSetPicture(s, inMemory[std::size_t(i) % inMemory.size()]);
        else
            MclSourceSetFile(s, name);
    });
    MclAssignVideoFunc(h, [&](MclHandle, const QImage&, int) { ++calls; });
    MclAssignAudioSource(h, [&](MclSource* s, int i) {
        std::string name;
        if (MclListGetName(audio, i, name))
            MclSourceSetFile(s, name);
        else
            MclSourceFinished(s);
    });
    MclAssignProgress(h, [](MclHandle, int, std::int64_t, std::int64_t) {});
    MclAssignError(h, [&](MclHandle hh, int, int* answer) {
        std::fprintf(stderr, "error: %s\n", MclGetErrorStr(hh).c_str());
        *answer = kMclAnswerStop;
    });
    for (const std::string& f : frames)
        MclListAdd(video, f);
    MclListAdd(audio, song);
    MclSetFormatPreset(h, preset, kMclStandardPal);
    MclVideoSetKeepDuration(h, true);
    MclVideoSetFileName(h, out);
    MclAudioSetFileName(h, out);
    const auto start = std::chrono::steady_clock::now();
    MclConvert(h);
    const double t = Seconds(start);
    // The frame count is checked as well as the error code, to catch a conversion that ends
    // without an error but with too few or too many frames.
    if (MclGetError(h) != kMclErrorNone || calls != std::int64_t(frames.size()))
        std::fprintf(stderr, "library run failed: %s\n", MclGetErrorStr(h).c_str());
    MclListFree(video);
    MclListFree(audio);
    MclFree(h);
    return t;
}

// The time includes starting the program. -y lets one preset overwrite the file of the preset
// before.
double RunFfmpeg(const QString& pattern, const QString& song, const char* target, const QString& out) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    const auto start = std::chrono::steady_clock::now();
    p.start("ffmpeg",
            {"-v", "error", "-y", "-framerate", "25", "-i", pattern, "-i", song, "-target", target, out});
    // No time limit. The wait also collects the child, without which its CPU time and memory would
    // be absent from RUSAGE_CHILDREN.
    p.waitForFinished(-1);
    const double t = Seconds(start);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "ffmpeg failed\n");
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1500;
    QTemporaryDir dir;
    const QImage photo = Photo();
    std::vector<std::string> frames;
    for (int i = 0; i < count; ++i) {
        // The zero-padded number must match the f%04d.bmp pattern given to ffmpeg below: frame 7
        // is f0007.bmp.
        const QString path = dir.filePath(QString("f%1.bmp").arg(i, 4, 10, QChar('0')));
        Frame(photo, i).save(path);
        frames.push_back(path.toStdString());
    }
    const QString song = dir.filePath("song.mp3");
    // 0.04 s a frame at 25 frames a second, so 1500 frames get 60 s of sound. This runs before the
    // first CPU reading and stays out of the ffmpeg figures.
    QProcess::execute("ffmpeg",
                      {"-v", "error", "-y", "-f", "lavfi", "-i",
                       QString("sine=frequency=440:sample_rate=44100:duration=%1").arg(count * 0.04), "-ac",
                       "2", "-b:a", "192k", song});
    std::printf("%d frames 704x576 BMP + %.0f s song, 2 cores\n", count, count * 0.04);
    std::printf("%-6s %10s %10s %7s %12s %12s %7s %8s %8s\n", "preset", "ffmpeg s", "library s", "ratio",
                "ffmpeg cpu", "library cpu", "ratio", "memory s", "mem cpu");
    const struct {
        const char* name;
        int preset;
        const char* target;
    } presets[] = {{"DVD", kMclPresetDvd, "pal-dvd"},
                   {"VCD", kMclPresetVcd, "pal-vcd"},
                   {"SVCD", kMclPresetSvcd, "pal-svcd"}};
    for (const auto& p : presets) {
        const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
        const double ref = RunFfmpeg(dir.filePath("f%04d.bmp"), song, p.target, dir.filePath("ref.mpg"));
        const double cpu1 = CpuSeconds(RUSAGE_SELF);
        const double lib =
            RunLibrary(frames, song.toStdString(), p.preset, dir.filePath("lib.mpg").toStdString());
        const double refCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu0, libCpu = CpuSeconds(RUSAGE_SELF) - cpu1;
        const std::optional<MclOutputFormat> f = MclPresetFormat(p.preset, kMclStandardPal);
        // Made before cpu2 is read, so drawing and scaling are not charged to the memory run.
        // Fifty pictures of 704 x 576 at 4 bytes a pixel take about 81 MB; 1500 would take 2.4 GB.
        std::vector<QImage> pictures;
        for (int i = 0; i < 50; ++i)
            pictures.push_back(
                Frame(photo, i).scaled(f->width, f->height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const double cpu2 = CpuSeconds(RUSAGE_SELF);
        const double mem =
            RunLibrary(frames, song.toStdString(), p.preset, dir.filePath("mem.mpg").toStdString(), pictures);
        const double memCpu = CpuSeconds(RUSAGE_SELF) - cpu2;
        // Ratios are library over ffmpeg, so below 1 the library is faster: 12 s against 10 s
        // prints 1.20.
        std::printf("%-6s %10.2f %10.2f %7.2f %12.2f %12.2f %7.2f %8.2f %8.2f\n", p.name, ref, lib, lib / ref,
                    refCpu, libCpu, libCpu / refCpu, mem, memCpu);
        std::fflush(stdout);
    }
    // Peaks over the whole run, not per preset; the library figure includes the pictures held for
    // the memory runs.
    std::printf("peak memory: library process %ld MB, ffmpeg program %ld MB\n", PeakKb(RUSAGE_SELF) / 1024,
                PeakKb(RUSAGE_CHILDREN) / 1024);
    return 0;
}

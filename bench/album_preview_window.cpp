// The album preview of the real main window, played for a few seconds with a song and its lyric
// line: how many of the movie's frames reached the screen. "due" is the frames the movie's rate
// asks for in the time played, "advanced" the frames the player's timer stepped through, "shown"
// the distinct frames painted. A frame is dropped when it is due but never shown: a late timer
// (advanced < due) or a frame stepped over between two paints (a gap in the painted frames).
// The 720 x 576 Seaside sample is measured against the 352 x 288 Spring sample in the same run,
// and the time one paint of the preview takes is reported for both (the frame period is 40 ms);
// the worst paint's CPU time and the preemptions tell a slow paint from one that waited for a CPU.
// Usage: bench_album_preview_window [seconds per template, default 4, at most the movie's length]
//        [rounds, default 2]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (xvfb-run ... with xcb).
#include "lyrics/lyric_selection.h"
#include "main_window_shell.h"
#include "model/project.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/movie_player.h"
#include "platform/movie_player_widget.h"
#include "platform/music_player.h"
#include "support/build_paths.h"
#include "support/media_tools.h"
#include "support/recording_dialogs.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "support/test_photos.h"
#include "templates/template_import.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <vector>

using namespace lumivex;
using lumivex::test::RecordingJobHost;

namespace {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

long InvoluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nivcsw;
}

// Paints of the preview control: the frame each one showed and how long it took.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(MoviePlayerWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    std::vector<int> frames;
    std::vector<double> ms, cpuMs;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != widget_ || event->type() != QEvent::Paint)
            return false;
        // Paint here, inside the paint the window system asked for, to time it.
        QElapsedTimer t;
        t.start();
        const double cpu = ThreadCpuMs();
        static_cast<QObject*>(widget_)->event(event);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        cpuMs.push_back(ThreadCpuMs() - cpu);
        frames.push_back(widget_->player().frameNum());
        return true;
    }

  private:
    MoviePlayerWidget* widget_;
};

struct PlayResult {
    QSize movie;
    double seconds = 0, due = 0;
    int advanced = 0, shown = 0, gaps = 0, paints = 0;
    double paintMean = 0, paintCpuMean = 0, paintWorst = 0, paintWorstCpu = 0;
    long preempted = 0; // times the system took the CPU away while playing
};

PlayResult play(TForm1& form1, Project& project, int slot, int ms) {
    project.selectedSlot = slot;
    MoviePlayerWidget* widget = form1.findChild<MoviePlayerWidget*>(QStringLiteral("xiao_guo_Flash"));
    MoviePlayer& movie = widget->player();
    int advanced = 0;
    size_t from = 0;
    QElapsedTimer clock;
    PaintWatch watch(widget);
    const auto counter = QObject::connect(&movie, &MoviePlayer::frameChanged, [&](int frame) {
        if (frame == 1 && !clock.isValid()) {
            clock.start(); // from the first step of the timer
            from = watch.frames.size();
        }
        advanced += clock.isValid();
    });
    const long switches = InvoluntarySwitches();
    form1.StartPreview();
    if (!movie.isPlaying()) {
        std::fprintf(stderr, "the preview did not start\n");
        std::exit(1);
    }
    QElapsedTimer wait;
    wait.start();
    while (!clock.isValid() && wait.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Within the movie: the preview ends by itself at its last frames.
    const qint64 limit = std::min<qint64>(ms, qint64((movie.totalFrames() - 3) * 1000 / movie.frameRate()));
    while (clock.elapsed() < limit)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const int last = movie.frameNum();
    const long preempted = InvoluntarySwitches() - switches;
    QApplication::processEvents(); // the paint of the last step, if it is still pending
    form1.StopPreview();
    QObject::disconnect(counter);

    PlayResult r;
    r.movie = movie.movieSize();
    r.seconds = seconds;
    r.due = 1 + std::floor(seconds * movie.frameRate()); // the first step is at 0 s
    r.advanced = advanced;
    r.preempted = preempted;
    // Painted frames from the first step on: the distinct ones, and the frames stepped over.
    int previous = -1;
    for (size_t i = from; i < watch.frames.size(); ++i) {
        const int f = watch.frames[i];
        if (f > last)
            break;
        ++r.paints;
        r.paintMean += watch.ms[i];
        r.paintCpuMean += watch.cpuMs[i];
        if (watch.ms[i] > r.paintWorst) {
            r.paintWorst = watch.ms[i];
            r.paintWorstCpu = watch.cpuMs[i];
        }
        if (f == previous)
            continue;
        ++r.shown;
        if (previous >= 0 && f > previous + 1)
            r.gaps += f - previous - 1;
        previous = f;
    }
    if (r.paints > 0) {
        r.paintMean /= r.paints;
        r.paintCpuMean /= r.paints;
    }
    return r;
}

void report(const char* name, const PlayResult& r) {
    const double dropped = std::max(0.0, r.due - r.shown);
    std::printf(
        "%-8s %dx%d: %.2f s, due %.0f, advanced %d, shown %d (%.1f%%), stepped over %d, dropped %.0f; "
        "paint %.2f ms mean (%.2f ms on the CPU), worst %.2f ms (%.2f ms of it on the CPU) over %d paints; "
        "preempted %ld "
        "times\n",
        name, r.movie.width(), r.movie.height(), r.seconds, r.due, r.advanced, r.shown,
        100.0 * r.shown / r.due, r.gaps, dropped, r.paintMean, r.paintCpuMean, r.paintWorst, r.paintWorstCpu,
        r.paints, r.preempted);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    skin::InstallFontFallbacks();
    QApplication::setFont(skin::UiFont(12));
    app.setStyleSheet(skin::StyleSheet());

    QTemporaryDir work;
    test::MainWindowShell shell([](const test::RecordingDialogs::Message& m) {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(m.caption), qPrintable(m.text));
        return 1;
    });
    Project& project = shell.project;
    MusicPlayer& music = shell.music;
    TForm1& form1 = shell.form1();

    // Seaside (720 x 576) and Spring (352 x 288), photos in every slot, a song as long as the
    // preview and a lyric line every second.
    RecordingJobHost host;
    const QString samples = test::BinaryDir() + QStringLiteral("/data/templates/");
    ImportTemplates(project,
                    {samples + QStringLiteral("Seaside.mpg"), samples + QStringLiteral("Spring.mpg")}, host,
                    [&] { AssignAndFitPhotos(project, host); });
    if (project.templateCount != 2) {
        std::fprintf(stderr, "cannot import the sample templates from %s\n", qPrintable(samples));
        return 1;
    }
    QStringList photos;
    for (int i = 0; i < 4; ++i) {
        const QString file = work.path() + QStringLiteral("/photo%1.%2").arg(i).arg(i == 3 ? "png" : "jpg");
        const QImage picture = test::SceneryPicture({1024, 768}, i * 5);
        test::TempDrive::writeFile(file, i == 3 ? test::PngBytes(picture) : test::JpegBytes(picture));
        photos << file;
    }
    ImportPhotos(project, photos, host);
    const QString song = work.path() + QStringLiteral("/song.mp3");
    test::MakeTone(song, {.samples = qint64(seconds + 2) * 44100, .channels = 1, .encoder = test::kVbrMp3});
    AddMusic(project, music, song, host);
    QByteArray lrc;
    for (int s = 0; s <= seconds + 2; ++s)
        lrc += QStringLiteral("[00:%1.00]第 %2 秒的歌词\n").arg(s, 2, 10, QLatin1Char('0')).arg(s).toUtf8();
    test::TempDrive::writeFile(work.path() + QStringLiteral("/song.lrc"), lrc);
    AddLyric(project, work.path() + QStringLiteral("/song.lrc"), host);
    form1.RefreshSummaryLists();

    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray load =
        loadavg.open(QIODevice::ReadOnly) ? loadavg.readLine().trimmed() : QByteArray("?");
    std::printf("platform %s, %d s a template, load average %s\n", qPrintable(QApplication::platformName()),
                seconds, load.constData());
    for (int round = 0; round < rounds; ++round) {
        const PlayResult big = play(form1, project, 1, seconds * 1000);
        const PlayResult small = play(form1, project, 2, seconds * 1000);
        report("Seaside", big);
        report("Spring", small);
        std::printf("shown share Seaside / Spring: %.3f; paint time Seaside / Spring: %.2f\n",
                    (big.shown / big.due) / (small.shown / small.due), big.paintMean / small.paintMean);
    }
    return 0;
}

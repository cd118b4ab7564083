// Song length against the ffprobe program computing the decoded length of the
// same file in the same run, and the parse of a 2,000-line LRC file.
#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_selection.h"
#include "model/job_host.h"
#include "model/project.h"
#include "platform/audio_length.h"
#include "support/media_tools.h"
#include "support/temp_drive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace lumivex;

namespace {

// Times f `runs` times and returns the middle of the sorted times, so one slow run does not shift
// the result: 7 runs give index 3, the fourth fastest. An even count takes the upper of the two
// middle values. `runs` must be at least 1, as an empty vector has no middle.
template <typename F> double MedianMs(int runs, F f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Blocks until ffprobe exits; -1 lifts QProcess's default 30 second limit. A timing of this call
// therefore includes process start and the passing of output through the pipe, not just ffprobe's
// own work.
void RunProbe(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"), args);
    p.waitForFinished(-1);
    p.readAllStandardOutput();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Five minutes at 44,100 Hz: 13,230,000 samples per channel.
    const qint64 samples = 300LL * 44100;
    const QString xing = dir.filePath(QStringLiteral("five_minutes.mp3"));
    const QString noXing = dir.filePath(QStringLiteral("five_minutes_noxing.mp3"));
    test::MakeTone(
        xing, {.samples = samples, .channels = 1, .source = test::VaryingSource(), .encoder = test::kVbrMp3});
    // Same tone without the Xing header, which holds a VBR file's frame count. A reader then has
    // to walk the frames or estimate from the bit rate.
    test::MakeTone(
        noXing, {.samples = samples,
                 .channels = 1,
                 .source = test::VaryingSource(),
                 .encoder = test::kVbrMp3 + QStringList{QStringLiteral("-write_xing"), QStringLiteral("0")}});

    const int runs = 7;
    for (const QString& file : {xing, noXing}) {
        qint64 length = 0;
        const double ours = MedianMs(runs, [&] {
            // The length is captured by reference, so the last run's value is what gets printed;
            // -1 marks a failed measurement.
            const Result<qint64> ms = MeasureAudioLength(file);
            length = ms ? *ms : -1;
        });
        // Asking for every frame's sample count makes ffprobe decode the whole stream.
        const double exact = MedianMs(3, [&] {
            RunProbe({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                      QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                      QStringLiteral("frame=nb_samples"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                      file});
        });
        // Reads the container's duration only, which can be an estimate for the file without the
        // header.
        const double header = MedianMs(3, [&] {
            RunProbe({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                      QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                      file});
        });
        // Taken outside the timed runs; a probe without a result prints as -1000 ms.
        const double probed = test::ProbeDecodedSeconds(file).value_or(-1) * 1000.0;
        const double estimate = test::ProbeFormatSeconds(file).value_or(-1) * 1000.0;
        std::printf("%-26s length %lld ms (ffprobe decoded %.3f ms, ffprobe format=duration %.3f ms)\n",
                    qPrintable(QFileInfo(file).fileName()), static_cast<long long>(length), probed, estimate);
        std::printf("  ours %.2f ms | ffprobe decoded-length %.2f ms | ratio %.3f | ffprobe format=duration "
                    "%.2f ms\n",
                    ours, exact, ours / exact, header);
    }

    // 2,000 lines: tags, adjacent tags, headers, Chinese text.
    QByteArray lrc("[ti:Bench]\n[ar:Lumivex]\n");
    for (int i = 0; i < 2000; ++i) {
        const int s = i * 3;
        // Every fifth line carries two tags, and %2 fills the seconds of both. For i = 100, s is
        // 300 and the line starts [05:00.10][12:00.50]. The % 100 keeps minutes at two digits: 95
        // + 7 becomes 02.
        const QString line = (i % 5 == 0) ? QStringLiteral("[%1:%2.10][%3:%2.50]第 %4 行歌词 chorus\n")
                                                .arg(s / 60 % 100, 2, 10, QLatin1Char('0'))
                                                .arg(s % 60, 2, 10, QLatin1Char('0'))
                                                .arg((s / 60 + 7) % 100, 2, 10, QLatin1Char('0'))
                                                .arg(i)
                                          : QStringLiteral("[%1:%2.00]第 %3 行歌词 some words here\n")
                                                .arg(s / 60 % 100, 2, 10, QLatin1Char('0'))
                                                .arg(s % 60, 2, 10, QLatin1Char('0'))
                                                .arg(i);
        lrc += line.toUtf8();
    }
    const QString lrcPath = test::TempDrive::writeFile(dir.filePath(QStringLiteral("bench.lrc")), lrc);
    Project project;
    SilentJobHost host;
    AddLyric(project, lrcPath, host);
    const double parse = MedianMs(runs, [&] { (void)ParseLrcFile(project, 0); });
    // 99:59 is never generated: all the seconds are multiples of 3, and the last line is at 99:57.
    const double lookup = MedianMs(runs, [&] { (void)LookupLyric(project, QStringLiteral("99:59")); });
    std::printf(
        "LRC 2,000 lines (%lld bytes): parse %.2f ms, %d table rows; lookup of a missing key %.3f ms\n",
        static_cast<long long>(lrc.size()), parse, project.form12.suiListView3.count(), lookup);

    rusage usage{};
    // RUSAGE_SELF leaves out the ffprobe children; the figure is this process's peak over the
    // whole run, not the LRC part alone.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KB\n", usage.ru_maxrss);
    return 0;
}

// Template loads as the render control does them: each of the demo album's five templates (their
// photos fitted) read, checked, its pictures resampled for the frame and parsed, at DVD PAL low
// and high, against the reference measured in this run: the same loads at the stage size, where
// the pictures are fitted to the size the movie declares for them. Reports thread CPU ms per load
// (the fastest of the loads) and the ratio against the reference.
// Usage: bench_template_load [loads per template, default 10]
#include "model/project.h"
#include "model/table_columns.h"
#include "platform/mcl.h"
#include "platform/mcl_presets.h"
#include "platform/movie_player.h"
#include "storage/paths.h"
#include "support/bench_support.h"
#include "templates/package_reader.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

using namespace lumivex;

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Thread CPU ms per load of `movie` by a player placed as the render places it for `k` (1: low,
// 2: high), or at the stage size with `k` 0.
double LoadMs(const QString& movie, int k, int loads) {
    MoviePlayer player;
    static_cast<void>(player.setMovie(movie)); // the timed loads below say when it fails
    const QSize stage = player.movieSize();
    if (k == 0) {
        player.setSize(stage);
    } else {
        const MclFramePlan plan =
            MclPlanFrame(*MclPresetFormat(kMclPresetDvd, kMclStandardPal), stage.width(), stage.height());
        player.setSize(QSize(plan.width, plan.height) * k);
        player.setMovieRect(
            QRect(plan.stage.x * k, plan.stage.y * k, plan.stage.width * k, plan.stage.height * k));
        player.setSupersampling(k);
    }
    // The fastest load: the machine is shared, and other work only ever adds time.
    double best = HUGE_VAL;
    for (int i = 0; i < loads; ++i) {
        const double t0 = ThreadCpuMs();
        if (const Result<void> loaded = player.setMovie(movie); !loaded) {
            std::fprintf(stderr, "%s\n", qPrintable(loaded.detail()));
            return -1;
        }
        best = std::min(best, ThreadCpuMs() - t0);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int loads = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    test::DemoAlbum album;
    const TextTable& t = album.project.moban_suiListView;
    std::printf("thread CPU ms per template load, fastest of %d (DVD PAL; reference: at the stage size)\n",
                loads);
    std::printf("%-3s %-10s %9s %9s %9s %9s %9s\n", "#", "template", "stage", "low", "high", "low/st",
                "high/st");
    double sums[3] = {};
    for (int n = 1; n <= t.count(); ++n) {
        const QString movie = TemplateMoviePath(album.project, n);
        static_cast<void>(CutEmbeddedFile(t.subItem(n - 1, TemplateColumn::PackagePath),
                                          t.subItem(n - 1, TemplateColumn::MovieOffset).toLongLong(),
                                          t.subItem(n - 1, TemplateColumn::MovieSize).toLongLong(), movie));
        const double ms[3] = {LoadMs(movie, 0, loads), LoadMs(movie, 1, loads), LoadMs(movie, 2, loads)};
        for (int i = 0; i < 3; ++i)
            sums[i] += ms[i];
        std::printf("%-3d %-10s %9.1f %9.1f %9.1f %9.2f %9.2f\n", n,
                    qPrintable(QFileInfo(t.subItem(n - 1, TemplateColumn::PackagePath)).completeBaseName()),
                    ms[0], ms[1], ms[2], ms[1] / ms[0], ms[2] / ms[0]);
    }
    std::printf("%-14s %9.1f %9.1f %9.1f %9.2f %9.2f  (ms per album of %d templates)\n", "album", sums[0],
                sums[1], sums[2], sums[1] / sums[0], sums[2] / sums[0], int(t.count()));
    return 0;
}

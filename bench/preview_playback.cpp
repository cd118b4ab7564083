// The album preview's picture: a template movie drawn at its own size and scaled smoothly into
// the 476 x 390 preview control, as the main window shows it, against drawing it straight at
// the control size (rlottie's own scaling, nearest-pixel photos), measured in this run. Reports
// ms per frame and the share of the 40 ms frame period it takes; under 1 means every frame is
// drawn in time on one core. Pinned to one core.
// Usage: bench_preview_playback [frames] [template source folder, default data/templates/Seaside]
#include "platform/movie_player.h"
#include "support/build_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <vector>

namespace {

struct Timing {
    double mean = 0, worst = 0;
};

Timing run(lumivex::MoviePlayer& player, QImage& control, int frames, bool smooth) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        QElapsedTimer t;
        t.start();
        player.setFrameNum(i % player.totalFrames());
        const QImage& picture = player.currentImage();
        QPainter painter(&control);
        if (smooth) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QSize fitted = picture.size().scaled(control.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(QPoint((control.width() - fitted.width()) / 2,
                                           (control.height() - fitted.height()) / 2),
                                    fitted),
                              picture);
        } else {
            painter.drawImage(0, 0, picture);
        }
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    Timing out;
    for (double v : ms)
        out.mean += v;
    out.mean /= frames;
    out.worst = *std::max_element(ms.begin(), ms.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);

    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                    : lumivex::test::SourceDir() + QStringLiteral("/data/templates/Seaside");
    lumivex::MoviePlayer player;
    if (const lumivex::Result<void> loaded = player.setMovie(folder + QStringLiteral("/movie.json"));
        !loaded) {
        std::fprintf(stderr, "cannot load %s: %s\n", qPrintable(folder), qPrintable(loaded.detail()));
        return 1;
    }
    const QSize controlSize(476, 390);
    QImage control(controlSize, QImage::Format_ARGB32_Premultiplied);
    player.setVariable(QStringLiteral("LRC_geci"), QStringLiteral("月亮代表我的心"));
    player.setVariable(QStringLiteral("LRC_x"), QStringLiteral("100"));
    player.setVariable(QStringLiteral("LRC_y"), QStringLiteral("250"));

    const QSize movie = player.movieSize();
    player.setSize(controlSize);
    run(player, control, 10, false); // warm up fonts and caches
    const Timing direct = run(player, control, frames, false);
    player.setSize(movie);
    run(player, control, 10, true);
    const Timing smooth = run(player, control, frames, true);

    const double period = 1000.0 / player.frameRate();
    std::printf("movie %dx%d, %d frames at %.0f fps (period %.1f ms), control %dx%d\n", movie.width(),
                movie.height(), frames, player.frameRate(), period, controlSize.width(),
                controlSize.height());
    std::printf("direct at control size: %.2f ms/frame (worst %.2f), %.2f of the period\n", direct.mean,
                direct.worst, direct.mean / period);
    std::printf("own size, smooth scale: %.2f ms/frame (worst %.2f), %.2f of the period\n", smooth.mean,
                smooth.worst, smooth.mean / period);
    std::printf("smooth / direct: %.2f\n", smooth.mean / direct.mean);
    return 0;
}

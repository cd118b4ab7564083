// Renders a template-like movie (a background and three moving photo layers) the way the album
// render does: setFrameNum + drawTo into one reused frame, at 2x and 4x the 352 x 288 stage.
// Pinned to one core. Reports ms per frame, frames per second and peak memory (ru_maxrss), and the
// cost of the lyric line as a ratio against the same frames without it, measured in this run.
// Usage: bench_movie_render [frames] [png to write a sample frame to] [template source folder]
// With a template source folder (movie.json beside its pictures, as under data/templates/), that
// movie is measured instead; pictures it names but the folder lacks are made up.
#include "platform/movie_player.h"
#include "support/lottie_fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <sys/resource.h>

namespace lt = lumivex::test::lottie;

namespace {

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QImage testPicture(int w, int h, QColor a, QColor b) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    for (int x = 0; x < w; x += 16)
        p.drawLine(x, 0, w - x, h);
    return image;
}

double msPerFrame(lumivex::MoviePlayer& player, QImage& frame, int frames, bool lyric) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        if (lyric) {
            // As the render does: the same line is handed over for a second, then the next.
            player.setVariable("LRC_geci", QStringLiteral("第%1句 月亮代表我的心").arg(i / 25));
            player.setVariable("LRC_x", "40");
        }
        player.setFrameNum(i % player.totalFrames());
        player.drawTo(frame);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / frames;
}

// Puts a template source's movie at `moviePath`, with its pictures beside it.
void copyTemplate(const QString& source, const QTemporaryDir& dir, const QString& moviePath) {
    const QDir src(source);
    QFile in(src.filePath("movie.json"));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(in.fileName()));
        std::exit(1);
    }
    const QByteArray json = in.readAll();
    for (const QJsonValue& a : QJsonDocument::fromJson(json).object().value("assets").toArray()) {
        const QJsonObject asset = a.toObject();
        const QString name = asset.value("p").toString();
        if (name.isEmpty() || name.startsWith("data:"))
            continue;
        QFile::remove(dir.filePath(name));
        // Sources keep backgrounds as .jpg/.png; the template folder names them .dll.
        const QFileInfo base(src.filePath(name));
        const QStringList candidates{base.filePath(), base.path() + "/" + base.completeBaseName() + ".jpg",
                                     base.path() + "/" + base.completeBaseName() + ".png"};
        bool copied = false;
        for (const QString& c : candidates)
            if (!copied && QFile::exists(c))
                copied = QFile::copy(c, dir.filePath(name));
        if (!copied)
            testPicture(asset.value("w").toInt(100), asset.value("h").toInt(100), Qt::darkMagenta, Qt::yellow)
                .save(dir.filePath(name), name.endsWith(".png") ? "PNG" : "JPEG");
    }
    QFile out(moviePath);
    out.open(QIODevice::WriteOnly);
    out.write(json);
    std::printf("template: %s\n", qPrintable(source));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 250;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);

    QTemporaryDir dir;
    testPicture(704, 576, QColor(20, 40, 90), QColor(120, 60, 30)).save(dir.filePath("bg1.dll"), "PNG");
    const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::darkCyan};
    QJsonArray assets{lt::ImageAsset("bg", "bg1.dll", 704, 576)};
    QJsonArray layers;
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("zp%1.jpg").arg(i);
        testPicture(352, 288, colours[i - 1], Qt::white).save(dir.filePath(name), "JPEG", 90);
        assets.append(lt::ImageAsset(QStringLiteral("p%1").arg(i), name, 352, 288));
        layers.append(lt::ImageLayer(5 - i, QStringLiteral("p%1").arg(i), 250, 20 + 60 * (i - 1),
                                     20 + 40 * (i - 1), 45, true));
    }
    layers.append(lt::ImageLayer(1, "bg", 250, 0, 0, 50));
    const QString path = dir.filePath("tp01.dll");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(lt::Bytes(lt::Movie(352, 288, 250, layers, assets)));
    file.close();

    if (argc > 3)
        copyTemplate(QString::fromLocal8Bit(argv[3]), dir, path);

    lumivex::MoviePlayer player;
    QElapsedTimer loadTimer;
    loadTimer.start();
    if (const lumivex::Result<void> loaded = player.setMovie(path); !loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.detail()));
        return 1;
    }
    std::printf("load: %.1f ms (%s)\n", loadTimer.nsecsElapsed() / 1e6,
                argc > 3 ? "template" : "4 image layers, background 704x576 PNG, photos 352x288 JPEG");
    player.setVariable("LRC_gecidaxiao", "20");
    player.setVariable("LRC_geciyanse", "16776960");
    player.setVariable("LRC_y", "250");

    std::printf("frames per run: %d, pinned to one core\n", frames);
    for (int scale : {2, 4}) {
        player.setSize({352 * scale, 288 * scale});
        QImage frame(player.size(), QImage::Format_ARGB32_Premultiplied);
        msPerFrame(player, frame, 10, false); // warm up
        const double plain = msPerFrame(player, frame, frames, false);
        const double withLyric = msPerFrame(player, frame, frames, true);
        std::printf("%dx (%dx%d): %.2f ms/frame (%.0f fps); with lyric line %.2f ms/frame, ratio %.3f\n",
                    scale, 352 * scale, 288 * scale, plain, 1000 / plain, withLyric, withLyric / plain);
        if (argc > 2 && scale == 2)
            frame.save(QString::fromLocal8Bit(argv[2]));
        std::printf("peak memory after %dx: %ld KiB\n", scale, peakKb());
    }
    return 0;
}

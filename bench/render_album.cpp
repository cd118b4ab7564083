// Renders the demo album (sample templates, demo photos, demo song and lyrics; about a minute)
// for each format at both qualities, and for each the same frames fed through the encoder alone
// with the same preset: the render's own output decoded beforehand (by the ffmpeg program, at the
// output frame size) and handed over from memory, so that the reference is encoding those frames
// and nothing else. Its memory is every frame at once: 2.3 GB for the DVD album, 4.4 GB for AVI.
// The pictures are the encoded ones, as close to what was drawn as the preset's quality (50
// pictures of one template in turn cost about 4 % more to encode than the album's real motion).
// Reports wall and CPU seconds of both, speed against real time, the ratios render / encoder
// alone, peak memory (ru_maxrss) and the bytes the render wrote besides its output file. A second
// table splits the work per frame: drawing at the output size and at twice it, the colour
// conversion from each (libyuv and, as the reference, swscale), and encoding (encoder alone minus
// its conversion), in thread CPU ms, and template loads. Then the aims, and with a DVD row the
// frame SSIM of the first template with detailed photos at low and high against a reference drawn
// at four times the output size.
// With HD among the configurations (and by default), a 1920 x 1080 template made in a temporary
// folder from a gallery template (its stage, pictures and layers scaled up, packed with
// lumivex-pack) is rendered by lumivex-render to MP4 at high quality (1080 lines).
// Every measurement runs in a child process of its own so that peak memory is its own.
// The machine is shared: its speed drifts, so the ratios (a render against the encoder alone run
// just after it) mean more than the seconds of one run, and CPU seconds more than wall ones. With
// --pairs N a row's render and encoder alone run N times in turn and the row shows the medians
// (its ratios are the medians of the pairs' ratios; peak memory and bytes written the largest):
// on a busy machine one pair's CPU ratio was seen 20 % off the next one's.
// The encoder alone runs as the ffmpeg program would, one slice thread per core; the render's
// encoder runs on one thread (the drawing takes the other core). --reference-threads 1 gives the
// encoder alone one thread too, to see what the render adds beside the encoder's own work.
//
// Usage: bench_render_album [--pairs N] [--reference-threads N] [FORMAT[:QUALITY] ... | HD]
//        e.g. --pairs 5 DVD:low HD
// (default: one pair, all eight and HD)
#include "lyrics/lyric_selection.h"
#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/mcl.h"
#include "platform/mcl_frame_convert.h"
#include "platform/mcl_presets.h"
#include "platform/movie_image_fit.h"
#include "platform/movie_player.h"
#include "platform/music_player.h"
#include "render/render_job.h"
#include "storage/paths.h"
#include "storage/working_folders.h"
#include "support/bench_support.h"
#include "support/build_paths.h"
#include "support/media_tools.h"
#include "support/temp_drive.h"
#include "templates/package_reader.h"
#include "templates/template_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <sys/resource.h>
#include <vector>

using namespace lumivex;

namespace {

const QString kBuild = test::BinaryDir();

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Bytes this process handed to write() so far (files, pipes): the render should write little
// besides its output file.
double WrittenMb() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toDouble() / (1024.0 * 1024.0);
    return -1;
}

std::optional<MclOutputFormat> FormatFor(const QString& format) {
    if (format == QLatin1String("VCD"))
        return MclPresetFormat(kMclPresetVcd, kMclStandardPal);
    if (format == QLatin1String("SVCD"))
        return MclPresetFormat(kMclPresetSvcd, kMclStandardPal);
    if (format == QLatin1String("DVD"))
        return MclPresetFormat(kMclPresetDvd, kMclStandardPal);
    return MclAviFormat();
}

// The output frame size for a movie stage: the preset's frame, or for AVI twice the stage.
QSize OutputSize(const MclOutputFormat& f, const QSize& stage) {
    return f.width > 0 ? QSize(f.width, f.height) : stage * 2;
}

// The demo album at a quality setting.
struct DemoAlbum : test::DemoAlbum {
    explicit DemoAlbum(int quality, const QString& photoFolder = QString()) : test::DemoAlbum(photoFolder) {
        project.qualitySetting = quality;
    }
};

// Child: the whole render, its output kept as `keep`. Prints "frames seconds cpuSeconds peakKb
// otherWrittenMb frameFileMb" (the first frame's file, which the render writes on purpose).
int RunRender(const QString& format, int quality, const QString& keep) {
    DemoAlbum album(quality);
    QTemporaryDir out;
    RenderJob job(album.project, album.host);
    QElapsedTimer timer;
    const double cpu0 = test::CpuSeconds();
    const double written0 = WrittenMb();
    timer.start();
    const RenderJob::Result r = job.run(format, out.path() + QStringLiteral("/album"));
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = test::CpuSeconds() - cpu0;
    const double other = WrittenMb() - written0 - QFileInfo(r.outputPath).size() / (1024.0 * 1024.0);
    if (!r.ok()) {
        std::fprintf(stderr, "render failed: %s\n", qPrintable(r.detail()));
        return 1;
    }
    if (!keep.isEmpty() && !QFile::rename(r.outputPath, keep)) {
        std::fprintf(stderr, "cannot keep the output as %s\n", qPrintable(keep));
        return 1;
    }
    const double frameFile =
        QFileInfo(DataPath(album.project, QString::fromLatin1(rel::kFrameFile))).size() / (1024.0 * 1024.0);
    std::printf("%d %.3f %.3f %ld %.1f %.2f\n", r.frames, seconds, cpu, test::PeakKb(), other, frameFile);
    return 0;
}

// Every video frame of `file` as the ffmpeg program decodes it, at `size`, in one buffer that
// `pictures` point into; empty when the program fails.
QByteArray DecodedFrames(const QString& file, QSize size, int frames, std::vector<QImage>& pictures) {
    const qsizetype one = qsizetype(size.width()) * size.height() * 4;
    QByteArray all;
    all.reserve(one * frames);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), file,
                  QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("bgra"), QStringLiteral("-s"),
                  QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), QStringLiteral("-")});
    while (ffmpeg.waitForReadyRead(-1))
        all.append(ffmpeg.readAllStandardOutput());
    ffmpeg.waitForFinished(-1);
    all.append(ffmpeg.readAllStandardOutput());
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    for (qsizetype at = 0; at + one <= all.size(); at += one)
        pictures.emplace_back(reinterpret_cast<const uchar*>(all.constData() + at), size.width(),
                              size.height(), QImage::Format_RGB32);
    return all;
}

// The first template's movie, cut out of its package as the render does.
QString CutFirstMovie(const DemoAlbum& album) {
    const QString movie = TemplateMoviePath(album.project, 1);
    const TextTable& t = album.project.moban_suiListView;
    static_cast<void>(CutEmbeddedFile(t.subItem(0, TemplateColumn::PackagePath),
                                      t.subItem(0, TemplateColumn::MovieOffset).toLongLong(),
                                      t.subItem(0, TemplateColumn::MovieSize).toLongLong(), movie));
    return movie;
}

// Child: the encoder alone on `threads` threads (0: one per core), fed the `frames` frames of
// `file` (a render's output) from memory, decoded beforehand. Prints "frames seconds cpuSeconds
// peakKb".
int RunEncoderAlone(const QString& format, int quality, int frames, const QString& file, int threads) {
    DemoAlbum album(quality);
    QTemporaryDir dir;
    MoviePlayer player;
    static_cast<void>(player.setMovie(CutFirstMovie(album)));
    const MclOutputFormat f = *FormatFor(format);
    std::vector<QImage> pictures;
    const QByteArray decoded = DecodedFrames(file, OutputSize(f, player.movieSize()), frames, pictures);
    // A container may hand the decoder one more frame than the render wrote (AVI's last one
    // twice): the render's count is fed.
    if (int(pictures.size()) < frames) {
        std::fprintf(stderr, "decoded %zu frames of %d from %s\n", pictures.size(), frames, qPrintable(file));
        return 1;
    }
    const QString song = kBuild + QStringLiteral("/data/demo/song.mp3");

    MclHandle h = MclCreate();
    MclList audio = MclListCreate();
    MclListAdd(audio, song.toStdString());
    MclAssignVideoSource(h, [&](MclSource* src, int index) {
        if (index < frames)
            MclSourceSetPicture(src, pictures[std::size_t(index)]);
        else
            MclSourceFinished(src);
    });
    MclAssignAudioSource(h, [audio](MclSource* src, int index) {
        std::string name;
        if (MclListGetName(audio, index, name))
            MclSourceSetFile(src, name);
        else
            MclSourceFinished(src);
    });
    if (format == QLatin1String("VCD"))
        MclSetFormatPreset(h, kMclPresetVcd, kMclStandardPal);
    else if (format == QLatin1String("SVCD"))
        MclSetFormatPreset(h, kMclPresetSvcd, kMclStandardPal);
    else if (format == QLatin1String("DVD"))
        MclSetFormatPreset(h, kMclPresetDvd, kMclStandardPal);
    MclVideoSetKeepDuration(h, true);
    MclVideoSetEncoderThreads(h, threads);
    const std::string out =
        (dir.path() + (format == QLatin1String("AVI") ? "/ref.avi" : "/ref.mpg")).toStdString();
    MclVideoSetFileName(h, out);
    MclAudioSetFileName(h, out);
    QElapsedTimer timer;
    const double cpu0 = test::CpuSeconds();
    timer.start();
    MclConvert(h);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = test::CpuSeconds() - cpu0;
    const int error = MclGetError(h);
    MclListFree(audio);
    MclFree(h);
    if (error) {
        std::fprintf(stderr, "encoder failed: %d\n", error);
        return 1;
    }
    std::printf("%d %.3f %.3f %ld\n", frames, seconds, cpu, test::PeakKb());
    return 0;
}

// Child: thread CPU ms per frame of drawing the first template at the output size and at twice it,
// and of converting either picture into an output frame with libyuv (what the encoder uses) and with
// swscale for every picture (the reference), and of loading the template: by the render control and
// by a worker sharing the control's load, and as the reference, at the stage size (the pictures
// fitted to their declared size). Prints "draw1 draw2 yuv1 yuv2 sws1 sws2 load sharedLoad stageLoad".
int RunStages(const QString& format, int quality) {
    DemoAlbum album(quality);
    MoviePlayer player;
    const QString movie = CutFirstMovie(album);
    static_cast<void>(player.setMovie(movie));
    const MclOutputFormat f = *FormatFor(format);
    const QSize output = OutputSize(f, player.movieSize());
    // A template load as the render control does it at low quality (read, check, fit the pictures
    // for the frame, parse), and as a drawing worker does it from the control's load.
    constexpr int kLoads = 5;
    player.setShareLoads(true);
    player.setSize(output);
    double t0 = ThreadCpuSeconds();
    for (int i = 0; i < kLoads; ++i)
        static_cast<void>(player.setMovie(movie));
    const double loadMs = (ThreadCpuSeconds() - t0) * 1000.0 / kLoads;
    {
        MoviePlayer worker;
        worker.setSize(output);
        t0 = ThreadCpuSeconds();
        for (int i = 0; i < kLoads; ++i)
            static_cast<void>(worker.setMovie(player.loadedMovie()));
    }
    const double sharedLoadMs = (ThreadCpuSeconds() - t0) * 1000.0 / kLoads;
    MoviePlayer::releaseSharedMovies();
    // The reference: loads at the stage size, the pictures fitted to the size the movie declares.
    double stageLoadMs = 0;
    {
        MoviePlayer stage;
        stage.setSize(player.movieSize());
        t0 = ThreadCpuSeconds();
        for (int i = 0; i < kLoads; ++i)
            static_cast<void>(stage.setMovie(movie));
        stageLoadMs = (ThreadCpuSeconds() - t0) * 1000.0 / kLoads;
    }
    player.setShareLoads(false);
    constexpr int kFrames = 60;
    double drawMs[2] = {}, convertMs[2][2] = {};
    std::vector<std::uint8_t> y(std::size_t(output.width()) * output.height()),
        u(y.size() / 4 + output.width()), v(u.size());
    std::uint8_t* planes[3] = {y.data(), u.data(), v.data()};
    const int strides[3] = {output.width(), output.width() / 2, output.width() / 2};
    for (int scale = 1; scale <= 2; ++scale) {
        // Loaded at the size it is drawn at, its pictures fitted for the frame, as the render does.
        player.setSize(output * scale);
        player.setSupersampling(scale);
        static_cast<void>(player.setMovie(movie));
        // Only the drawing is timed: the copy kept for the conversion below writes fresh memory,
        // which costs more than drawing a frame.
        std::vector<QImage> drawn;
        double drawSeconds = 0;
        for (int i = 0; i < kFrames; ++i) {
            player.setFrameNum(i * 4);
            t0 = ThreadCpuSeconds();
            const QImage& frame = player.currentImage();
            drawSeconds += ThreadCpuSeconds() - t0;
            drawn.push_back(frame.copy());
        }
        drawMs[scale - 1] = drawSeconds * 1000.0 / kFrames;
        for (int libyuv = 1; libyuv >= 0; --libyuv) {
            MclFrameConverter converter(libyuv == 1);
            t0 = ThreadCpuSeconds();
            for (const QImage& picture : drawn)
                converter.convert(picture, f.display, output.width(), output.height(), planes, strides);
            convertMs[1 - libyuv][scale - 1] = (ThreadCpuSeconds() - t0) * 1000.0 / kFrames;
        }
    }
    std::printf("%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", drawMs[0], drawMs[1], convertMs[0][0],
                convertMs[0][1], convertMs[1][0], convertMs[1][1], loadMs, sharedLoadMs, stageLoadMs);
    return 0;
}

// Photos full of fine detail (thin lines, small text, speckle), unlike the demo's smooth ones:
// where drawing aliases, this shows it.
void WriteDetailedPhotos(const QString& folder) {
    std::mt19937 random(19);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int i = 0; i < 6; ++i) {
        QImage photo(1600, 1200, QImage::Format_RGB32);
        photo.fill(QColor(pick(256), pick(256), pick(256)));
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int k = 0; k < 1500; ++k) {
            painter.setPen(QPen(QColor(pick(256), pick(256), pick(256)), 1 + pick(3)));
            const QPoint a(pick(1600), pick(1200));
            painter.drawLine(a, a + QPoint(pick(200) - 100, pick(200) - 100));
        }
        QFont font;
        font.setPixelSize(14);
        painter.setFont(font);
        for (int k = 0; k < 300; ++k) {
            painter.setPen(QColor(pick(256), pick(256), pick(256)));
            painter.drawText(pick(1500), pick(1200), QStringLiteral("Lumivex %1 detail").arg(k));
        }
        painter.end();
        // One PNG: the album has a PNG slot, and photos are assigned only when every kind is there.
        photo.save(QStringLiteral("%1/detail%2.%3").arg(folder).arg(i).arg(i == 5 ? "png" : "jpg"));
    }
}

// The picture averaged over k x k blocks, as the encoder's box filter does.
QImage BoxDown(const QImage& picture, int k) {
    if (k == 1)
        return picture;
    QImage out(picture.width() / k, picture.height() / k, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < k; ++j) {
                const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y * k + j)) + x * k;
                for (int i = 0; i < k; ++i) {
                    r += qRed(line[i]);
                    g += qGreen(line[i]);
                    b += qBlue(line[i]);
                }
            }
            const int n = k * k;
            reinterpret_cast<QRgb*>(out.scanLine(y))[x] =
                qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
        }
    return out;
}

// Mean SSIM of the luma of two pictures of one size over 8 x 8 windows (step 4).
double Ssim(const QImage& a, const QImage& b) {
    auto luma = [](const QImage& p, int x, int y) {
        const QRgb c = reinterpret_cast<const QRgb*>(p.constScanLine(y))[x];
        return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
    };
    const double c1 = 6.5025, c2 = 58.5225; // (0.01 * 255)^2, (0.03 * 255)^2
    double sum = 0;
    int windows = 0;
    for (int y = 0; y + 8 <= a.height(); y += 4)
        for (int x = 0; x + 8 <= a.width(); x += 4) {
            double ma = 0, mb = 0, va = 0, vb = 0, cov = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) {
                    const double u = luma(a, x + i, y + j), v = luma(b, x + i, y + j);
                    ma += u;
                    mb += v;
                    va += u * u;
                    vb += v * v;
                    cov += u * v;
                }
            ma /= 64;
            mb /= 64;
            va = va / 64 - ma * ma;
            vb = vb / 64 - mb * mb;
            cov = cov / 64 - ma * mb;
            sum += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return windows ? sum / windows : 0;
}

// Child: frame SSIM of the first template with detailed photos, drawn as the render draws it at
// low (output size) and high (twice it, box-filtered down), against a reference drawn at four
// times the output size and box-filtered down. Each is drawn twice: with the pictures resampled
// for the output frame (the movie loaded at its size, as the render loads it), and,
// as before that, at the size the movie declares (loaded at the stage size, then enlarged).
// Prints "ssimLow ssimHigh ssimLowDeclared ssimHighDeclared".
int RunSsim(const QString& format) {
    QTemporaryDir photos;
    WriteDetailedPhotos(photos.path());
    DemoAlbum album(0, photos.path());
    MoviePlayer player;
    const QString movie = CutFirstMovie(album);
    static_cast<void>(player.setMovie(movie));
    const MclOutputFormat f = *FormatFor(format);
    const MclFramePlan plan = MclPlanFrame(f, player.movieSize().width(), player.movieSize().height());
    if (plan.width <= 0)
        return 1;
    auto place = [&](int k) {
        player.setSize(QSize(plan.width, plan.height) * k);
        player.setMovieRect(
            QRect(plan.stage.x * k, plan.stage.y * k, plan.stage.width * k, plan.stage.height * k));
    };
    // The render resamples the pictures for the frame; the reference for its own size.
    auto load = [&](int k, bool drawnSize, int supersampling) {
        player.setSupersampling(supersampling);
        if (drawnSize) {
            place(k);
            static_cast<void>(player.setMovie(movie));
        } else {
            player.setSize(player.movieSize().isEmpty() ? QSize(352, 288) : player.movieSize());
            player.setMovieRect(QRect());
            static_cast<void>(player.setMovie(movie));
            place(k);
        }
    };
    auto draw = [&](int frame, int k) {
        player.setFrameNum(frame);
        return BoxDown(player.grab().convertToFormat(QImage::Format_RGB32), k);
    };
    std::vector<int> frames;
    for (int frame = 10; frame < player.totalFrames(); frame += 24)
        frames.push_back(frame);
    load(4, true, 1);
    std::vector<QImage> references;
    for (const int frame : frames)
        references.push_back(draw(frame, 4));
    double ssim[4] = {};
    for (int variant = 0; variant < 4; ++variant) {
        const int k = variant % 2 == 0 ? 1 : 2;
        load(k, variant < 2, k);
        for (std::size_t i = 0; i < frames.size(); ++i)
            ssim[variant] += Ssim(draw(frames[i], k), references[i]);
    }
    const double n = std::max<double>(1, frames.size());
    std::printf("%.4f %.4f %.4f %.4f\n", ssim[0] / n, ssim[1] / n, ssim[2] / n, ssim[3] / n);
    return 0;
}

// The HD template's source: a gallery template without masks or precompositions.
const QString kHdSource = test::SourceDir() + QStringLiteral("/data/templates/Travel");
constexpr int kHdFrames = 150;
const QSize kHd(1920, 1080);

QJsonObject ReadJson(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool WriteJson(const QString& path, const QJsonObject& o) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(o).toJson()) > 0;
}

// Writes the HD template's source into `folder`: the stage 1920 x 1080 through a null layer
// scaling the whole movie (the 5:4 stage stretched to 16:9), every image asset declared that much
// larger with its layers taking the inverse scale, so the background is a 1920 x 1080 picture and
// the photos are drawn from pictures of their drawn size, and the movie cut to kHdFrames.
bool WriteHdSource(const QString& folder) {
    QJsonObject manifest = ReadJson(kHdSource + QStringLiteral("/template.json"));
    QJsonObject movie = ReadJson(kHdSource + QStringLiteral("/movie.json"));
    const double fx = double(kHd.width()) / movie.value(QLatin1String("w")).toDouble();
    const double fy = double(kHd.height()) / movie.value(QLatin1String("h")).toDouble();
    QHash<QString, QSize> pictures; // image asset id: its new size
    QJsonArray assets = movie.value(QLatin1String("assets")).toArray();
    for (qsizetype i = 0; i < assets.size(); ++i) {
        QJsonObject asset = assets.at(i).toObject();
        if (asset.contains(QLatin1String("layers")) || !asset.contains(QLatin1String("p")))
            return false;
        const QSize size(qRound(asset.value(QLatin1String("w")).toDouble() * fx),
                         qRound(asset.value(QLatin1String("h")).toDouble() * fy));
        asset[QLatin1String("w")] = size.width();
        asset[QLatin1String("h")] = size.height();
        pictures.insert(asset.value(QLatin1String("id")).toString(), size);
        assets[i] = asset;
    }
    movie[QLatin1String("assets")] = assets;
    int top = 0;
    QJsonArray layers = movie.value(QLatin1String("layers")).toArray();
    for (const QJsonValue& v : std::as_const(layers))
        top = std::max(top, v.toObject().value(QLatin1String("ind")).toInt());
    for (qsizetype i = 0; i < layers.size(); ++i) {
        QJsonObject layer = layers.at(i).toObject();
        if (layer.contains(QLatin1String("masksProperties")))
            return false;
        if (!layer.contains(QLatin1String("parent")))
            layer[QLatin1String("parent")] = top + 1;
        if (layer.value(QLatin1String("ty")).toInt() == 2) {
            QJsonObject ks = layer.value(QLatin1String("ks")).toObject();
            QJsonObject anchor = ks.value(QLatin1String("a")).toObject();
            QJsonObject scale =
                ks.contains(QLatin1String("s"))
                    ? ks.value(QLatin1String("s")).toObject()
                    : QJsonObject{{QStringLiteral("a"), 0}, {QStringLiteral("k"), QJsonArray{100, 100, 100}}};
            // The inverse scale, as the player's own picture fitting gives a layer.
            if ((ks.contains(QLatin1String("a")) && !ScaleMovieProperty(anchor, fx, fy)) ||
                !ScaleMovieProperty(scale, 1 / fx, 1 / fy))
                return false;
            if (ks.contains(QLatin1String("a")))
                ks[QLatin1String("a")] = anchor;
            ks[QLatin1String("s")] = scale;
            layer[QLatin1String("ks")] = ks;
        }
        layers[i] = layer;
    }
    auto still = [](const QJsonValue& k) {
        return QJsonObject{{QStringLiteral("a"), 0}, {QStringLiteral("k"), k}};
    };
    layers.append(QJsonObject{
        {QStringLiteral("ty"), 3},
        {QStringLiteral("ind"), top + 1},
        {QStringLiteral("nm"), QStringLiteral("HD stage")},
        {QStringLiteral("ip"), 0},
        {QStringLiteral("op"), kHdFrames},
        {QStringLiteral("st"), 0},
        {QStringLiteral("sr"), 1},
        {QStringLiteral("ks"), QJsonObject{{QStringLiteral("a"), still(QJsonArray{0, 0, 0})},
                                           {QStringLiteral("p"), still(QJsonArray{0, 0, 0})},
                                           {QStringLiteral("s"), still(QJsonArray{fx * 100, fy * 100, 100})},
                                           {QStringLiteral("r"), still(0)},
                                           {QStringLiteral("o"), still(100)}}}});
    movie[QLatin1String("layers")] = layers;
    movie[QLatin1String("w")] = kHd.width();
    movie[QLatin1String("h")] = kHd.height();
    movie[QLatin1String("op")] = kHdFrames;
    manifest[QLatin1String("width")] = kHd.width();
    manifest[QLatin1String("height")] = kHd.height();
    manifest[QLatin1String("durationFrames")] = kHdFrames;
    // Backgrounds at their new size (the movie names them "<name>.dll"; the source keeps the file).
    for (const QJsonValue& v : manifest.value(QLatin1String("backgrounds")).toArray()) {
        const QJsonObject bg = v.toObject();
        const QString file = bg.value(QLatin1String("file")).toString();
        const QSize size = pictures.value(bg.value(QLatin1String("name")).toString());
        const QImage picture(kHdSource + QLatin1Char('/') + file);
        if (picture.isNull() || size.isEmpty() ||
            !picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .save(folder + QLatin1Char('/') + file, nullptr, 90))
            return false;
    }
    return WriteJson(folder + QStringLiteral("/template.json"), manifest) &&
           WriteJson(folder + QStringLiteral("/movie.json"), movie);
}

// Child: the HD template packed and rendered by lumivex-render (MP4, high quality) with the demo
// photos and song. Prints "frames seconds cpuSeconds peakKb" of the render.
int RunHd() {
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("HD"));
    const QString package = work.filePath(QStringLiteral("HD.mpg"));
    QDir().mkpath(source);
    if (!WriteHdSource(source)) {
        std::fprintf(stderr, "cannot make the HD template from %s\n", qPrintable(kHdSource));
        return 1;
    }
    const test::ToolResult pack = test::RunTool(
        test::kPackTool, {QStringLiteral("pack"), source, package, QStringLiteral("--no-preview")});
    if (pack.exitCode != 0) {
        std::fprintf(stderr, "pack failed: %s\n", qPrintable(pack.output));
        return 1;
    }
    test::TempDrive drive;
    QStringList args{QStringLiteral("--template"), package, QStringLiteral("--photo")};
    for (const QFileInfo& f :
         QDir(test::kBuildData + QStringLiteral("demo/photos")).entryInfoList(QDir::Files, QDir::Name))
        args << f.absoluteFilePath();
    args << QStringLiteral("--music") << test::kBuildData + QStringLiteral("demo/song.mp3")
         << QStringLiteral("--length") << QStringLiteral("templates") << QStringLiteral("--format")
         << QStringLiteral("MP4") << QStringLiteral("--quality") << QStringLiteral("high")
         << QStringLiteral("-o") << work.filePath(QStringLiteral("album"));
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    QElapsedTimer timer;
    timer.start();
    const test::ToolResult render =
        test::RunTool(test::kRenderTool, args, {QStringLiteral("LUMIVEX_DRIVE=") + drive.drive()}, 3600000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    auto cpu = [](const rusage& u) {
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    // "Album written to NAME (N frames)".
    const qsizetype open = render.stdOut.lastIndexOf('(');
    const int frames = open < 0 ? 0 : render.stdOut.mid(open + 1).split(' ').value(0).toInt();
    const test::ProbeInfo probe = test::Probe(work.filePath(QStringLiteral("album.mp4")));
    if (render.exitCode != 0 || frames <= 0 || probe.height != kHd.height()) {
        std::fprintf(stderr, "HD render failed (%d lines): %s\n", probe.height, qPrintable(render.output));
        return 1;
    }
    std::printf("%d %.3f %.3f %ld\n", frames, seconds, cpu(after) - cpu(before), after.ru_maxrss);
    return 0;
}

struct Measure {
    std::vector<double> values;
    bool ok = false;
    double operator[](std::size_t i) const { return i < values.size() ? values[i] : 0.0; }
};

Measure Child(const QStringList& args) {
    Measure m;
    const QStringList parts = test::ChildWords(args);
    if (!parts.isEmpty()) {
        for (const QString& part : parts)
            m.values.push_back(part.toDouble());
        m.ok = true;
    }
    return m;
}

double MedianOf(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every column's median over the runs, but the largest from column `largestFrom` on.
Measure Summary(const std::vector<Measure>& runs, std::size_t largestFrom) {
    Measure m;
    std::vector<const Measure*> good;
    for (const Measure& r : runs)
        if (r.ok)
            good.push_back(&r);
    if (good.empty())
        return m;
    m.ok = true;
    for (std::size_t i = 0; i < good.front()->values.size(); ++i) {
        std::vector<double> column;
        for (const Measure* r : good)
            column.push_back((*r)[i]);
        m.values.push_back(i >= largestFrom ? *std::max_element(column.begin(), column.end())
                                            : MedianOf(column));
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if ((args.size() == 3 || args.size() == 4) && args[0] == QLatin1String("--render"))
        return RunRender(args[1], args[2].toInt(), args.value(3));
    if (args.size() == 6 && args[0] == QLatin1String("--encode"))
        return RunEncoderAlone(args[1], args[2].toInt(), args[3].toInt(), args[4], args[5].toInt());
    if (args.size() == 3 && args[0] == QLatin1String("--stages"))
        return RunStages(args[1], args[2].toInt());
    if (args.size() == 2 && args[0] == QLatin1String("--ssim"))
        return RunSsim(args[1]);
    if (args.size() == 1 && args[0] == QLatin1String("--hd"))
        return RunHd();

    QStringList configs = args;
    int pairs = 1;
    if (const qsizetype at = configs.indexOf(QStringLiteral("--pairs")); at >= 0 && at + 1 < configs.size()) {
        pairs = std::max(1, configs[at + 1].toInt());
        configs.remove(at, 2);
    }
    int referenceThreads = 0;
    if (const qsizetype at = configs.indexOf(QStringLiteral("--reference-threads"));
        at >= 0 && at + 1 < configs.size()) {
        referenceThreads = std::max(0, configs[at + 1].toInt());
        configs.remove(at, 2);
    }
    if (configs.isEmpty()) {
        for (const char* f : {"DVD", "VCD", "SVCD", "AVI"})
            configs << QStringLiteral("%1:low").arg(QLatin1String(f))
                    << QStringLiteral("%1:high").arg(QLatin1String(f));
        configs << QStringLiteral("HD");
    }
    const bool hd = configs.removeAll(QStringLiteral("HD")) > 0;
    struct Row {
        QString format;
        bool high;
        Measure render, encoder, stages;
        double wallRatio = 0, cpuRatio = 0; // medians of the pairs'
    };
    std::vector<Row> rows;
    QTemporaryDir kept; // each render's output until the encoder alone has its frames
    std::printf("%-5s %-4s %6s %8s %8s %8s %8s %8s %7s %7s %7s %7s %7s\n", "form", "qual", "frames",
                "render s", "rend cpu", "x realtm", "enc s", "enc cpu", "ratio", "cpu rat", "peak MB",
                "enc MB", "writ MB");
    for (const QString& config : configs) {
        const QStringList parts = config.split(QLatin1Char(':'));
        Row row;
        row.format = parts[0].toUpper();
        row.high = parts.value(1) == QLatin1String("high");
        const QString q = QString::number(row.high ? 1 : 0);
        std::vector<Measure> renders, encoders;
        std::vector<double> wallRatios, cpuRatios;
        for (int pair = 0; pair < pairs; ++pair) {
            const QString output = kept.filePath(QStringLiteral("album"));
            const Measure render = Child({QStringLiteral("--render"), row.format, q, output});
            if (!render.ok)
                break;
            const Measure encoder =
                Child({QStringLiteral("--encode"), row.format, q, QString::number(int(render[0])), output,
                       QString::number(referenceThreads)});
            QFile::remove(output);
            renders.push_back(render);
            encoders.push_back(encoder);
            if (encoder.ok) {
                wallRatios.push_back(render[1] / encoder[1]);
                cpuRatios.push_back(render[2] / encoder[2]);
            }
        }
        row.render = Summary(renders, 3);
        if (!row.render.ok || int(renders.size()) < pairs) {
            std::printf("%-5s %-4s render failed\n", qPrintable(row.format), row.high ? "high" : "low");
            continue;
        }
        const int frames = int(row.render[0]);
        row.encoder = Summary(encoders, 3);
        row.wallRatio = MedianOf(wallRatios);
        row.cpuRatio = MedianOf(cpuRatios);
        row.stages = Child({QStringLiteral("--stages"), row.format, q});
        const double realTime = frames * 0.04;
        std::printf("%-5s %-4s %6d %8.2f %8.2f %8.2f %8.2f %8.2f %7.2f %7.2f %7.1f %7.1f %7.1f\n",
                    qPrintable(row.format), row.high ? "high" : "low", frames, row.render[1], row.render[2],
                    realTime / row.render[1], row.encoder[1], row.encoder[2], row.wallRatio, row.cpuRatio,
                    row.render[3] / 1024.0, row.encoder[3] / 1024.0, row.render[4]);
        std::fflush(stdout);
        rows.push_back(row);
    }
    Measure hdRender;
    if (hd) {
        hdRender = Child({QStringLiteral("--hd")});
        if (hdRender.ok)
            std::printf("%-5s %-4s %6d %8.2f %8.2f %8.2f %8s %8s %7s %7s %7.1f   (1920 x 1080 template, MP4 "
                        "1080 lines)\n",
                        "HD", "high", int(hdRender[0]), hdRender[1], hdRender[2],
                        hdRender[0] * 0.04 / hdRender[1], "-", "-", "-", "-", hdRender[3] / 1024.0);
        else
            std::printf("%-5s %-4s render failed\n", "HD", "high");
    }
    std::printf(
        "\nms per frame (thread CPU; draw = first template; conv = libyuv where it applies, sws = swscale\n"
        "for every picture; encode = encoder alone CPU - conv 1x; render = render CPU;\n"
        "load = ms per template load by the render control, shared = by a worker sharing it,\n"
        "load st = at the stage size, the pictures at their declared size: the reference)\n");
    std::printf("%-5s %-4s %8s %8s %8s %8s %8s %8s %8s %9s %8s %8s %8s\n", "form", "qual", "draw 1x",
                "draw 2x", "conv 1x", "conv 2x", "sws 1x", "sws 2x", "encode", "render", "load", "shared",
                "load st");
    for (const Row& r : rows) {
        const double frames = std::max(1.0, r.render[0]);
        std::printf("%-5s %-4s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %9.2f %8.1f %8.1f %8.1f\n",
                    qPrintable(r.format), r.high ? "high" : "low", r.stages[0], r.stages[1], r.stages[2],
                    r.stages[3], r.stages[4], r.stages[5], r.encoder[2] * 1000.0 / frames - r.stages[2],
                    r.render[2] * 1000.0 / frames, r.stages[6], r.stages[7], r.stages[8]);
    }

    // The aims, from the rows above (a row not measured in this run shows "-").
    auto find = [&](const char* format, bool high) -> const Row* {
        for (const Row& r : rows)
            if (r.format == QLatin1String(format) && r.high == high && r.render.ok)
                return &r;
        return nullptr;
    };
    auto realTime = [](const Row* r) { return r ? r->render[0] * 0.04 / r->render[1] : -1.0; };
    std::printf("\naims (x realtm = seconds of video per wall second; time ratio = render wall seconds /\n"
                "encoder alone wall seconds, the render's time against the encoder's limit; CPU ratio = the\n"
                "same in CPU seconds, what the render spends beside the encoding)\n");
    std::printf("%-40s %10s %10s\n", "aim", "measured", "met");
    auto aim = [](const char* what, double value, bool met) {
        if (value < 0)
            std::printf("%-40s %10s %10s\n", what, "-", "-");
        else
            std::printf("%-40s %10.2f %10s\n", what, value, met ? "yes" : "no");
    };
    const Row* dvdLow = find("DVD", false);
    const Row* dvdHigh = find("DVD", true);
    const bool dvdLowPaired = dvdLow && dvdLow->encoder.ok;
    const double dvdLowTime = dvdLowPaired ? dvdLow->wallRatio : -1;
    const double dvdLowCpu = dvdLowPaired ? dvdLow->cpuRatio : -1;
    aim("DVD PAL low >= 10 x real time", realTime(dvdLow), realTime(dvdLow) >= 10);
    aim("DVD PAL low time ratio <= 1.5", dvdLowTime, dvdLowTime <= 1.5);
    aim("DVD PAL low time ratio <= 1.2", dvdLowTime, dvdLowTime <= 1.2);
    aim("DVD PAL low CPU ratio <= 1.5", dvdLowCpu, dvdLowCpu <= 1.5);
    aim("DVD PAL low CPU ratio <= 1.2", dvdLowCpu, dvdLowCpu <= 1.2);
    aim("DVD PAL high >= 3 x real time", realTime(dvdHigh), realTime(dvdHigh) >= 3);
    aim("VCD low >= 20 x real time", realTime(find("VCD", false)), realTime(find("VCD", false)) >= 20);
    double peak = -1, written = -1, besidesFrameFile = -1;
    for (const Row& r : rows) {
        peak = std::max(peak, r.render[3] / 1024.0);
        written = std::max(written, r.render[4]);
        besidesFrameFile = std::max(besidesFrameFile, r.render[4] - r.render[5]);
    }
    if (hdRender.ok)
        peak = std::max(peak, hdRender[3] / 1024.0);
    aim("peak memory < 300 MB (largest row)", peak, peak >= 0 && peak < 300);
    aim("MB written besides the output (largest)", written, written < 1);
    aim("... and besides the first frame's file", besidesFrameFile, besidesFrameFile < 1);
    const double hdRealTime = hdRender.ok ? hdRender[0] * 0.04 / hdRender[1] : -1;
    aim("1920 x 1080 template high >= 1 x real", hdRealTime, hdRealTime >= 1);
    if (dvdLow || dvdHigh) {
        const Measure ssim = Child({QStringLiteral("--ssim"), QStringLiteral("DVD")});
        std::printf(
            "\nframe SSIM against a 4 x supersampled reference (DVD, first template, detailed photos)\n"
            "pictures at the drawn size:    low %.4f  high %.4f\n"
            "pictures at the declared size: low %.4f  high %.4f\n",
            ssim[0], ssim[1], ssim[2], ssim[3]);
    }
    return 0;
}

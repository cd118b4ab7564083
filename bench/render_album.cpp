// Renders the demo album (sample templates, demo photos, demo song and lyrics; about a minute)
// for each format at both qualities, and for each the same number of frames pre-captured by this
// run fed through the encoder alone with the same preset. Reports frames per second, speed against
// real time, the ratio render / encoder alone, and peak memory (ru_maxrss) of each run.
// Every measurement runs in a child process of its own so that peak memory is its own.
//
// Usage: bench_render_album [FORMAT[:QUALITY] ...]   e.g. DVD:low DVD:high (default: all eight)
#include "lyrics/lyric_selection.h"
#include "model/job_host.h"
#include "model/project.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/mcl.h"
#include "platform/movie_player.h"
#include "platform/music_player.h"
#include "render/render_job.h"
#include "storage/paths.h"
#include "storage/working_folders.h"
#include "support/temp_drive.h"
#include "templates/template_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace lumivex;

namespace {

const QString kBuild = QStringLiteral(LUMIVEX_BINARY_DIR);

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The demo album in a throw-away drive, as lumivex-render sets it up.
struct DemoAlbum {
    test::TempDrive drive;
    Project project;
    SilentJobHost host;
    MusicPlayer player;

    explicit DemoAlbum(int quality) {
        drive.prepare(project);
        CleanWorkingFolders(drive.dataRoot());
        const QString demo = kBuild + QStringLiteral("/data/demo/");
        const QString templates = kBuild + QStringLiteral("/data/templates/");
        QStringList packages;
        for (const char* name : {"Spring", "Seaside", "Lullaby", "Spring", "Seaside"})
            packages << templates + QLatin1String(name) + QStringLiteral(".mpg");
        ImportTemplates(project, packages, host, [this] { AssignAndFitPhotos(project, host); });
        QStringList photos;
        for (const QFileInfo& f :
             QDir(demo + QStringLiteral("photos")).entryInfoList(QDir::Files, QDir::Name))
            photos << f.absoluteFilePath();
        ImportPhotos(project, photos, host);
        AddMusic(project, player, demo + QStringLiteral("song.mp3"), host);
        AddLyric(project, demo + QStringLiteral("song.lrc"), host);
        project.qualitySetting = quality;
    }
};

// Child: the whole render. Prints "frames seconds peakKb".
int RunRender(const QString& format, int quality) {
    DemoAlbum album(quality);
    QTemporaryDir out;
    RenderJob job(album.project, album.host);
    QElapsedTimer timer;
    timer.start();
    const RenderJob::Result r = job.run(format, out.path() + QStringLiteral("/album"));
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!r.ok()) {
        std::fprintf(stderr, "render failed: %s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("%d %.3f %ld\n", r.frames, seconds, PeakKb());
    return 0;
}

// Child: the encoder alone, fed `frames` frames cycling through 50 pictures captured from the
// first template beforehand, at the size the render captures. Prints "frames seconds peakKb".
int RunEncoderAlone(const QString& format, int quality, int frames) {
    DemoAlbum album(quality);
    QTemporaryDir dir;
    MoviePlayer player;
    player.setMovie(DataPath(album.project, QString::fromLatin1(rel::kBlankMovie)));
    const QString movie = TemplateMoviePath(album.project, 1);
    // The first template's movie is cut out by the render; here it is cut the same way.
    const TextTable& t = album.project.moban_suiListView;
    {
        QFile package(t.subItem(0, 8));
        package.open(QIODevice::ReadOnly);
        package.seek(t.subItem(0, 1).toLongLong());
        QFile m(movie);
        m.open(QIODevice::WriteOnly);
        m.write(package.read(t.subItem(0, 2).toLongLong()));
    }
    player.setMovie(movie);
    const int factor = quality == 0 ? 2 : 4;
    player.setSize(QSize(t.subItemInt(0, 6), t.subItemInt(0, 7)) * factor);
    QStringList files;
    for (int i = 0; i < 50; ++i) {
        player.setFrameNum(i * 5);
        const QString f = dir.path() + QStringLiteral("/f%1.bmp").arg(i);
        player.grab().convertToFormat(QImage::Format_RGB888).save(f, "BMP");
        files << f;
    }
    const QString song = kBuild + QStringLiteral("/data/demo/song.mp3");

    MclHandle h = MclCreate();
    MclList video = MclListCreate(), audio = MclListCreate();
    for (int i = 0; i < frames; ++i)
        MclListAdd(video, files[i % files.size()].toStdString());
    MclListAdd(audio, song.toStdString());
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
    if (format == QLatin1String("VCD"))
        MclSetFormatPreset(h, kMclPresetVcd, kMclStandardPal);
    else if (format == QLatin1String("SVCD"))
        MclSetFormatPreset(h, kMclPresetSvcd, kMclStandardPal);
    else if (format == QLatin1String("DVD"))
        MclSetFormatPreset(h, kMclPresetDvd, kMclStandardPal);
    MclVideoSetKeepDuration(h, true);
    const std::string out =
        (dir.path() + (format == QLatin1String("AVI") ? "/ref.avi" : "/ref.mpg")).toStdString();
    MclVideoSetFileName(h, out);
    MclAudioSetFileName(h, out);
    QElapsedTimer timer;
    timer.start();
    MclConvert(h);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const int error = MclGetError(h);
    MclListFree(video);
    MclListFree(audio);
    MclFree(h);
    if (error) {
        std::fprintf(stderr, "encoder failed: %d\n", error);
        return 1;
    }
    std::printf("%d %.3f %ld\n", frames, seconds, PeakKb());
    return 0;
}

struct Measure {
    int frames = 0;
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

Measure Child(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    Measure m;
    const QStringList parts =
        QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (p.exitCode() == 0 && parts.size() == 3) {
        m.frames = parts[0].toInt();
        m.seconds = parts[1].toDouble();
        m.peakKb = parts[2].toLong();
        m.ok = true;
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("--render"))
        return RunRender(args[1], args[2].toInt());
    if (args.size() == 4 && args[0] == QLatin1String("--encode"))
        return RunEncoderAlone(args[1], args[2].toInt(), args[3].toInt());

    QStringList configs = args;
    if (configs.isEmpty())
        for (const char* f : {"DVD", "VCD", "SVCD", "AVI"})
            configs << QStringLiteral("%1:low").arg(QLatin1String(f))
                    << QStringLiteral("%1:high").arg(QLatin1String(f));
    std::printf("%-6s %-5s %6s %8s %7s %9s %9s %8s %9s %9s\n", "format", "qual", "frames", "render s", "fps",
                "x realtm", "encoder s", "ratio", "peak MB", "enc MB");
    for (const QString& config : configs) {
        const QStringList parts = config.split(QLatin1Char(':'));
        const QString format = parts[0].toUpper();
        const int quality = parts.value(1) == QLatin1String("high") ? 1 : 0;
        const Measure render = Child({QStringLiteral("--render"), format, QString::number(quality)});
        if (!render.ok) {
            std::printf("%-6s %-5s render failed\n", qPrintable(format), quality ? "high" : "low");
            continue;
        }
        const Measure encoder = Child(
            {QStringLiteral("--encode"), format, QString::number(quality), QString::number(render.frames)});
        const double realTime = render.frames * 0.04;
        std::printf("%-6s %-5s %6d %8.2f %7.1f %9.2f %9.2f %8.2f %9.1f %9.1f\n", qPrintable(format),
                    quality ? "high" : "low", render.frames, render.seconds, render.frames / render.seconds,
                    realTime / render.seconds, encoder.seconds,
                    encoder.ok ? render.seconds / encoder.seconds : 0.0, render.peakKb / 1024.0,
                    encoder.peakKb / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}

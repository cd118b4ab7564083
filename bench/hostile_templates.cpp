// Hostile templates in the three places a template is drawn: each movie of the test generator, as
// long as a real template, is packed by lumivex-pack, rendered by lumivex-render and played in the
// album preview of the real main window, each in a process of its own. Reports what became of it
// (refused or drawn), the wall time and the process's peak memory, against a plain template of the
// same length measured the same way in this run. The bound for every row: 60 s and 1.5 GB.
// Usage: bench_hostile_templates [frames, default 250] [name filter]
//        bench_hostile_templates --preview PACKAGE PHOTO   (one preview; used by the above)
#include "main_window_shell.h"
#include "model/project.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/movie_player.h"
#include "platform/movie_player_widget.h"
#include "platform/music_player.h"
#include "support/bench_support.h"
#include "support/hostile_movies.h"
#include "support/lottie_fixtures.h"
#include "support/media_tools.h"
#include "support/recording_dialogs.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "support/test_photos.h"
#include "templates/package_writer.h"
#include "templates/template_import.h"
#include "uikit/shell_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace lumivex;

namespace {

constexpr double kMaxSeconds = 60, kMaxMb = 1536;

// The album preview of one template with one photo, played to its end: prints the frames shown.
int Preview(const QString& package, const QString& photo) {
    QString said;
    test::MainWindowShell shell([&](const test::RecordingDialogs::Message& m) {
        said = m.text.simplified();
        return 1;
    });
    Project& project = shell.project;
    TForm1& form1 = shell.form1();
    QElapsedTimer clock;
    clock.start();

    test::RecordingJobHost host;
    ImportTemplates(project, {package}, host, [&] { AssignAndFitPhotos(project, host); });
    if (project.templateCount != 1) {
        std::printf("refused: %s\n",
                    qPrintable(host.messages.isEmpty() ? said : host.messages.back().text.simplified()));
        return 0;
    }
    ImportPhotos(project, {photo}, host);
    form1.RefreshSummaryLists();
    project.selectedSlot = 1;
    MoviePlayer& movie = form1.findChild<MoviePlayerWidget*>(QStringLiteral("xiao_guo_Flash"))->player();
    int shown = 0;
    QObject::connect(&movie, &MoviePlayer::frameChanged, [&] { ++shown; });
    form1.StartPreview();
    while (movie.isPlaying() && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("played %d of %d frames%s\n", shown, movie.totalFrames(),
                said.isEmpty() ? "" : qPrintable(QStringLiteral(", said: ") + said));
    return 0;
}

struct Run {
    int status = -1;
    double seconds = 0, peakMb = 0;
    QString out;
};

Run Spawn(const QStringList& args, const QString& outFile) {
    std::vector<QByteArray> bytes;
    std::vector<char*> argv = test::SpawnArguments(args, bytes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = outFile.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    Run r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        // The process's own high-water mark, read while it runs: the one wait4 reports starts
        // from this process's size, which Linux carries into the child across the exec.
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        int code = 0;
        while (waitpid(pid, &code, WNOHANG) == 0) {
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : status.readAll().split('\n'))
                    if (line.startsWith("VmHWM:"))
                        r.peakMb =
                            std::max(r.peakMb, line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024);
                status.close();
            }
            usleep(10000);
        }
        r.status = WIFEXITED(code) ? WEXITSTATUS(code) : 128 + WTERMSIG(code);
    }
    r.seconds = double(clock.nsecsElapsed()) / 1e9;
    posix_spawn_file_actions_destroy(&actions);
    QFile f(outFile);
    if (f.open(QIODevice::ReadOnly)) {
        QStringList lines;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith("QStandardPaths"))
                lines << QString::fromUtf8(line).simplified();
        r.out = lines.join(QStringLiteral(" | "));
    }
    return r;
}

// A plain template: one card moving across the stage.
QByteArray PlainMovie(int frames) {
    namespace lt = test::lottie;
    return lt::Bytes(lt::Movie(352, 288, frames, {lt::ImageLayer(1, "zp1", frames, 88, 96, 100, true)},
                               QJsonArray{lt::ImageAsset("zp1", "zp1.jpg", 176, 96)}));
}

void Row(const QString& movie, const char* where, const Run& r, const Run& reference) {
    const bool within = r.seconds <= kMaxSeconds && r.peakMb <= kMaxMb && r.status < 128;
    std::printf("%-28s %-8s %7.2f %7.1f %6.1f %6.1f %-4s %s\n", qPrintable(movie), where, r.seconds, r.peakMb,
                reference.seconds > 0 ? r.seconds / reference.seconds : 0.0,
                reference.peakMb > 0 ? r.peakMb / reference.peakMb : 0.0, within ? "yes" : "NO",
                qPrintable(QStringLiteral("exit %1: %2").arg(r.status).arg(r.out.right(160))));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--preview"))
        return Preview(args[2], args[3]);
    const int frames = args.size() > 1 ? std::max(3, args[1].toInt()) : 250;
    const QString filter = args.size() > 2 ? args[2] : QString();

    test::TempDrive drive;
    qputenv("LUMIVEX_DRIVE", drive.drive().toLocal8Bit());
    QTemporaryDir work;
    const QString photo = work.filePath(QStringLiteral("photo.jpg"));
    test::TempDrive::writeFile(photo, test::JpegBytes(test::SceneryPicture({1024, 768}, 3)));

    std::printf("%d frames a template; bound %.0f s and %.0f MB; x plain = against the plain template\n",
                frames, kMaxSeconds, kMaxMb);
    std::printf("%-28s %-8s %7s %7s %6s %6s %-4s %s\n", "movie", "where", "wall s", "peak MB", "x plain",
                "x plain", "ok", "result");
    QList<test::HostileMovie> movies{{QStringLiteral("plain"), PlainMovie(frames), {}}};
    movies += test::HostileMovies(frames);
    Run plain[3];
    for (const test::HostileMovie& m : movies) {
        if (!filter.isEmpty() && m.name != QLatin1String("plain") && !m.name.contains(filter))
            continue;
        const QString src = test::TemplateSourceFolder(work.path(), m.name, m.json, frames);
        const QString package = work.filePath(m.name + QStringLiteral(".mpg"));
        const QString log = work.filePath(m.name + QStringLiteral(".log"));
        const Run pack = Spawn({test::kPackTool, QStringLiteral("pack"), src, package}, log);
        if (!QFile::exists(package)) {
            // Refused by the packer: the same package written without its checks, for the others.
            if (test::HostilePackage(work.path(), m, frames).isEmpty())
                return 1;
        }
        const Run render =
            Spawn({test::kRenderTool, QStringLiteral("--template"), package, QStringLiteral("--photo"), photo,
                   QStringLiteral("--format"), QStringLiteral("DVD"), QStringLiteral("-o"),
                   work.filePath(m.name + QStringLiteral("-album"))},
                  log);
        const Run preview = Spawn(
            {QCoreApplication::applicationFilePath(), QStringLiteral("--preview"), package, photo}, log);
        if (m.name == QLatin1String("plain")) {
            plain[0] = pack;
            plain[1] = render;
            plain[2] = preview;
        }
        Row(m.name, "pack", pack, plain[0]);
        Row(m.name, "render", render, plain[1]);
        Row(m.name, "preview", preview, plain[2]);
    }
    return 0;
}

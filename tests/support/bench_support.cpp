/*
 * Builds a demo album with the same import functions the program offers, and measures memory and
 * processor time for the benchmarks. The album is filled in a fixed order: drive, templates,
 * photos, song, lyrics. The other functions read the resource usage of this process or its
 * children, and start this same program again to collect the words it prints.
 */
#include "support/bench_support.h"

#include "lyrics/lyric_selection.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "storage/working_folders.h"
#include "templates/template_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>
#include <sys/resource.h>

namespace lumivex::test {

DemoAlbum::DemoAlbum(const QString& photoFolder) {
    drive.prepare(project);
    // Throwing here ends the constructor before any import runs, so a benchmark never measures a
    // half-built album.
    if (const Result<void> cleaned = CleanWorkingFolders(drive.dataRoot()); !cleaned)
        throw std::runtime_error(cleaned.detail().toStdString());
    const QString demo = kBuildData + QStringLiteral("demo/");
    QStringList packages;
    // Two names come twice, so five packages are imported from three files.
    for (const char* name : {"Spring", "Seaside", "Lullaby", "Spring", "Seaside"})
        packages << kBuildData + QStringLiteral("templates/") + QLatin1String(name) + QStringLiteral(".mpg");
    ImportTemplates(project, packages, host, [this] { AssignAndFitPhotos(project, host); });
    QStringList photos;
    // Sorted by name, so every run imports the photos in the same order.
    for (const QFileInfo& f : QDir(photoFolder.isEmpty() ? demo + QStringLiteral("photos") : photoFolder)
                                  .entryInfoList(QDir::Files, QDir::Name))
        photos << f.absoluteFilePath();
    ImportPhotos(project, photos, host);
    AddMusic(project, player, demo + QStringLiteral("song.mp3"), host);
    AddLyric(project, demo + QStringLiteral("song.lrc"), host);
}

long PeakKb(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Whole seconds and microseconds are added apart: 1 s 600000 us of user time and 0 s 700000 us
    // of system time give 1 + 1.3 = 2.3.
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QStringList ChildWords(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput())
        .trimmed()
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

std::vector<char*> SpawnArguments(const QStringList& args, std::vector<QByteArray>& keep) {
    keep.clear();
    for (const QString& a : args)
        keep.push_back(a.toLocal8Bit());
    // Pointers are taken in a second pass, when `keep` has stopped growing. Changing `keep`
    // afterwards leaves them dangling.
    std::vector<char*> argv;
    for (QByteArray& b : keep)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace lumivex::test

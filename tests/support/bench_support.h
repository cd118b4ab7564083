#pragma once

// What the benchmarks share: the demo album set up as lumivex-render sets it up, and
// measurements run in child processes so each one's peak memory is its own.

#include "model/job_host.h"
#include "model/project.h"
#include "platform/music_player.h"
#include "support/build_paths.h"
#include "support/temp_drive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace lumivex::test {

// The build's data folder (packed sample templates, demo photos, song and lyrics).
inline const QString kBuildData = BinaryDir() + QStringLiteral("/data/");

// The demo album in a throw-away drive: five sample templates, the demo photos (or those of
// `photoFolder`), the demo song and its lyrics.
struct DemoAlbum {
    TempDrive drive;
    Project project;
    SilentJobHost host;
    MusicPlayer player;

    explicit DemoAlbum(const QString& photoFolder = QString());
};

// This process's peak resident memory (ru_maxrss, KiB); RUSAGE_CHILDREN for its waited children.
long PeakKb(int who = 0 /* RUSAGE_SELF */);
// This process's user + system processor seconds so far.
double CpuSeconds();

// Runs this program again with `args` (its standard error shown) and returns the words of its
// standard output; empty when it failed.
QStringList ChildWords(const QStringList& args);

// `args` as the argument vector of a program started with posix_spawn: pointers into `keep`
// (which must outlive them), ending in a null pointer.
std::vector<char*> SpawnArguments(const QStringList& args, std::vector<QByteArray>& keep);

} // namespace lumivex::test

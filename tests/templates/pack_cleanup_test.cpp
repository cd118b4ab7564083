// The packer leaves no temporary folder behind, whatever ends it: a movie beyond the player's
// bounds (refused, as import would refuse it), or a signal while it renders the preview clip.
#include "package_fixture.h"
#include "support/hostile_movies.h"
#include "support/media_tools.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <signal.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// A 352 x 288 movie at 25 frames a second with one orange square; 250 frames last 10 seconds. The
// frame count goes into both the movie and its layer, so the square stays to the end. `extraShape`
// is spliced in behind the fill, so it must bring its own leading comma.
QByteArray ShapeMovie(int frames, const QByteArray& extraShape = {}) {
    return R"({"v":"5.5.2","fr":25,"ip":0,"op":)" + QByteArray::number(frames) +
           R"(,"w":352,"h":288,"layers":[{"ty":4,"ind":1,"ip":0,"op":)" + QByteArray::number(frames) +
           R"(,"st":0,"ks":{},"shapes":[{"ty":"rc","d":1,"p":{"a":0,"k":[90,90]},"s":{"a":0,"k":[50,50]},)"
           R"("r":{"a":0,"k":0}},{"ty":"fl","c":{"a":0,"k":[1,0.5,0,1]},"o":{"a":0,"k":100}})" +
           extraShape + "]}]}";
}

// Everything left under `root`.
QStringList Left(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// Runs the pack tool as a child process whose temporary files go to `tmpdir`, where Left can find
// them. The constructor returns after waiting for the start, so a test can watch or signal the
// child before it calls finish.
struct Packer {
    QProcess process;
    Packer(const QString& tmpdir, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmpdir);
        // Qt's runtime folder would otherwise land in TMPDIR too.
        const QString runtime = tmpdir + QStringLiteral("-runtime");
        // A sibling of `tmpdir`, not a child, so that Left does not report it.
        QDir().mkpath(runtime);
        // The XDG rules want the runtime folder open to its owner alone, which is mode 0700.
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(env);
        process.start(kPackTool, args);
        process.waitForStarted();
    }
    int finish(QString* err) {
        process.waitForFinished(300000);
        *err = QString::fromUtf8(process.readAllStandardError());
        // Death by an unhandled signal is a crash exit to QProcess and gives -1, so an exit code
        // of 128 + signal shows that the packer caught the signal and exited by itself.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST(PackCleanup, AHostileMovieIsRefusedAndNothingIsLeftBehind) {
    QTemporaryDir tmp;
    const QString scratch = tmp.filePath("scratch");
    QDir().mkpath(scratch);
    // A few bytes of JSON that ask for a billion copies of the square, each one pixel further
    // right.
    const QByteArray repeater = R"(,{"ty":"rp","c":{"a":0,"k":1e9},"o":{"a":0,"k":0},"tr":{"ty":"tr",)"
                                R"("p":{"a":0,"k":[1,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},)"
                                R"("r":{"a":0,"k":0},"so":{"a":0,"k":100},"eo":{"a":0,"k":100}}})";
    const QString src = TemplateSourceFolder(tmp.path(), "Clip", ShapeMovie(250, repeater), 250);
    Packer packer(scratch, {"pack", src, tmp.filePath("Clip.mpg")});
    QString err;
    EXPECT_EQ(packer.finish(&err), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("模板“Clip”的动画无法播放"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("复制器"))) << err.toStdString();
    // The package would lie outside the scratch folder, so Left cannot vouch for it.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("Clip.mpg")));
    EXPECT_EQ(Left(scratch), QStringList());
}

TEST(PackCleanup, ASignalWhileTheClipRendersEndsThePackerCleanly) {
    QTemporaryDir tmp;
    const QString scratch = tmp.filePath("scratch");
    QDir().mkpath(scratch);
    const QString src = TemplateSourceFolder(tmp.path(), "Clip", ShapeMovie(250), 250);
    // Both rounds share the scratch folder. A file left by the first could make the second take
    // the clip for started too early.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Packer packer(scratch, {"pack", src, tmp.filePath("Clip.mpg")});
        // Once the clip is being written.
        bool rendering = false;
        // With 5 ms between looks, 6000 tries give the clip at least 30 seconds to appear.
        for (int i = 0; i < 6000 && !rendering && packer.process.state() == QProcess::Running; ++i) {
            for (const QString& f : Left(scratch))
                rendering = rendering || f.contains(QLatin1String("unfinished"));
            if (!rendering)
                QThread::msleep(5);
        }
        // A signal sent before the clip exists would not test the cleanup of a half-written one.
        ASSERT_TRUE(rendering);
        ::kill(pid_t(packer.process.processId()), signal);
        QString err;
        // The shell's convention for an end by signal: 130 for SIGINT (2) and 143 for SIGTERM
        // (15).
        EXPECT_EQ(packer.finish(&err), 128 + signal) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("Clip.mpg")));
        EXPECT_EQ(Left(scratch), QStringList());
    }
}

} // namespace

// lumivex-render as a user runs it: two at once on one data tree, a signal half way, and
// runs that make no album.
#include "render_fixtures.h"
#include "storage/data_install.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <signal.h>

namespace lumivex::test {
namespace {

// A render process on `drive`; output and errors kept apart.
struct RenderProcess {
    QProcess process;
    // Starts from the system environment so that the tool still finds its libraries and programs,
    // then points it at the test's own drive. The offscreen platform lets it run without a
    // display. With no working directory given, the child inherits the test's.
    RenderProcess(const QString& drive, const QStringList& args, const QString& workingDirectory = {}) {
        if (!workingDirectory.isEmpty())
            process.setWorkingDirectory(workingDirectory);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMIVEX_DRIVE"), drive);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(kRenderTool, args);
        // The tests pass processId() to kill(). It is 0 before the process has started, and kill()
        // with 0 would signal the test's own process group.
        process.waitForStarted();
    }
    // Waits until the standard output holds `text`; false when the process ended first.
    bool waitForOutput(const QString& text, QByteArray& seen, int timeoutMs = 120000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            // Output is added to what was seen before, so a text split between two reads is still
            // found, and the caller can search the earlier output afterwards.
            seen += process.readAllStandardOutput();
            if (seen.contains(text.toUtf8()))
                return true;
            // Tested after the read, so words printed just before the process ended are still
            // found.
            if (process.state() == QProcess::NotRunning)
                return false;
            // Short waits let the loop look at its deadline again, and they also update the
            // process state, as no event loop is running here.
            process.waitForReadyRead(100);
        }
        return false;
    }
    // Returns the exit code, or -1 when a signal killed the process. A result of 128 + signal can
    // therefore only come from a program that caught the signal and exited by itself. Standard
    // output is left unread for the caller.
    int finish(QString* err = nullptr) {
        process.waitForFinished(300000);
        if (err)
            *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

// The output name carries no extension; the tool adds ".avi", which is why the tests look for the
// name with that ending.
QStringList Args(const QString& package, const QString& photo, const QString& output) {
    return {QStringLiteral("--template"), package,
            QStringLiteral("--photo"),    photo,
            QStringLiteral("--format"),   QStringLiteral("AVI"),
            QStringLiteral("-o"),         output};
}

// The background colour serves as a marker: a frame of the finished album shows which package it
// was made from.
QString Package(const QString& dir, const QString& name, int frames, const QColor& colour) {
    TinyTemplate t;
    t.name = name;
    t.frames = frames;
    t.background = colour;
    return MakeTemplatePackage(dir, t);
}

// Stops at the first file that cannot be copied, which includes a target that already exists. Only
// files are visited, so empty folders are not recreated.
bool CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The rest of the path keeps its leading slash: with `from` as /d/a, the file /d/a/b/c
        // gives /b/c, which is appended to `to`.
        const QString target = to + file.mid(from.size());
        // QFile::copy does not create folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// Reads a pixel near the left edge, low in the picture, where the background is expected to show.
// If no frame could be extracted it returns an invalid colour, whose channels are 0, so the
// callers' brightness checks fail without an index out of range.
QColor Corner(const QString& video, int frame) {
    const QList<QImage> frames = ExtractFrames(video, {frame});
    return frames.value(0).isNull() ? QColor() : frames[0].pixelColor(4, 280);
}

TEST(RenderCli, TwoRendersNeverShareOneDataTree) {
    TempDrive drive;
    QTemporaryDir work;
    // The blue album is long, 750 frames or 30 seconds, so the first run is still busy when the
    // second starts. The red one is short, and its different length and colour would reveal frames
    // that ended up in the wrong album.
    const QString blue = Package(work.path(), QStringLiteral("blue"), 750, QColor(20, 40, 200));
    const QString red = Package(work.path(), QStringLiteral("red"), 60, QColor(210, 30, 30));
    const QString photo = MakePhoto(work.filePath(QStringLiteral("p.jpg")), 320, 240, QColor(240, 200, 40));

    {
        // One instance: the second run stops at once and says why; the first, held in the
        // middle of its run meanwhile, is untouched.
        RenderProcess first(drive.drive(), Args(blue, photo, work.filePath(QStringLiteral("one"))));
        QByteArray seen;
        // Wait for the conversion to begin, so that the first run already holds its data tree
        // before it is frozen. Frozen, it cannot finish and release the tree while the second
        // starts.
        ASSERT_TRUE(first.waitForOutput(QStringLiteral("Starting conversion..."), seen));
        ::kill(pid_t(first.process.processId()), SIGSTOP);
        RenderProcess second(drive.drive(), Args(red, photo, work.filePath(QStringLiteral("two"))));
        QString err;
        EXPECT_EQ(second.finish(&err), 1);
        EXPECT_TRUE(err.contains(QStringLiteral("正被另一个 Lumivex 使用"))) << err.toStdString();
        ::kill(pid_t(first.process.processId()), SIGCONT);
        // Once resumed, the first run must still deliver all its frames.
        EXPECT_EQ(first.finish(&err), 0) << err.toStdString();
        EXPECT_EQ(CountFrames(work.filePath(QStringLiteral("one.avi"))), 750);
        EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("two.avi"))));
    }
    {
        // Two instances: each run takes its own, and each album has its own frames.
        ASSERT_TRUE(
            CopyTree(drive.drive() + QStringLiteral("/mp_pic1"), drive.drive() + QStringLiteral("/mp_pic2")));
        // With a second copy of the tree in place the same overlap must succeed: the first run
        // takes mp_pic1 and the second moves on to mp_pic2.
        RenderProcess first(drive.drive(), Args(blue, photo, work.filePath(QStringLiteral("three"))));
        QByteArray seen;
        ASSERT_TRUE(first.waitForOutput(QStringLiteral("Starting conversion..."), seen));
        EXPECT_TRUE(seen.contains("mp_pic1")) << seen.toStdString();
        ::kill(pid_t(first.process.processId()), SIGSTOP);
        RenderProcess second(drive.drive(), Args(red, photo, work.filePath(QStringLiteral("four"))));
        QString err;
        // The second run completes while the first is still frozen, so it cannot be waiting for
        // it.
        EXPECT_EQ(second.finish(&err), 0) << err.toStdString();
        EXPECT_TRUE(second.process.readAllStandardOutput().contains("mp_pic2"));
        ::kill(pid_t(first.process.processId()), SIGCONT);
        EXPECT_EQ(first.finish(&err), 0) << err.toStdString();
        const QString three = work.filePath(QStringLiteral("three.avi")),
                      four = work.filePath(QStringLiteral("four.avi"));
        EXPECT_EQ(CountFrames(three), 750);
        EXPECT_EQ(CountFrames(four), 60);
        // Both frames are near the end of their albums. The limit of 150 leaves room for
        // compression loss below the original 200 and 210, yet is far above the 30 and 20 these
        // channels have in the other colour.
        EXPECT_GT(Corner(three, 700).blue(), 150);
        EXPECT_GT(Corner(four, 50).red(), 150);
    }
}

TEST(RenderCli, ASignalStopsTheRenderLikeTheStopButton) {
    TempDrive drive;
    QTemporaryDir work;
    // 20000 frames are 800 seconds of album, long enough for the signal to arrive well before the
    // end.
    const QString package = Package(work.path(), QStringLiteral("long"), 20000, QColor(20, 40, 200));
    const QString photo = MakePhoto(work.filePath(QStringLiteral("p.jpg")), 320, 240, QColor(240, 200, 40));
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const QString name = work.filePath(QStringLiteral("album%1").arg(signal));
        RenderProcess render(drive.drive(), Args(package, photo, name));
        QByteArray seen;
        ASSERT_TRUE(render.waitForOutput(QStringLiteral("Starting conversion..."), seen));
        // Half way: once frames have reached the file.
        const QString unfinished = name + QStringLiteral(".unfinished.avi");
        // Polls for up to 30 seconds. A new QFileInfo each time avoids a cached size, and a file
        // that does not exist yet counts as 0 bytes.
        for (int i = 0; i < 3000 && QFileInfo(unfinished).size() < 200000; ++i)
            QThread::msleep(10);
        ASSERT_EQ(::kill(pid_t(render.process.processId()), signal), 0);
        QString err;
        // The shell's convention for a run ended by a signal: 130 for SIGINT and 143 for SIGTERM.
        EXPECT_EQ(render.finish(&err), 128 + signal) << err.toStdString();
        // The first group is the number of frames written, the second the path of the unfinished
        // file; both are checked against the file itself below.
        const QRegularExpression said(
            QStringLiteral("在第 (\\d+) 帧\\(共 20000 帧\\)时停止了制作。未完成的相册保存在“([^”]+)”。"));
        const QRegularExpressionMatch m = said.match(err);
        ASSERT_TRUE(m.hasMatch()) << err.toStdString();
        const int written = m.captured(1).toInt();
        EXPECT_GT(written, 0);
        EXPECT_LT(written, 20000);
        EXPECT_EQ(m.captured(2), name + QStringLiteral(".unfinished.avi"));
        // The final name must stay unused, so that a stopped album cannot be mistaken for a
        // finished one.
        EXPECT_FALSE(QFileInfo::exists(name + QStringLiteral(".avi")));
        // The frames said are the frames there, and the file has its index: it plays.
        EXPECT_EQ(CountFrames(m.captured(2)), written);
        // Each frame lasts 0.04 seconds, and the tolerance is just over one frame.
        EXPECT_NEAR(Probe(m.captured(2)).duration, written * 0.04, 0.05);
    }
}

TEST(RenderCli, ColonsInRelativeNamesWorkAndARefusedPackageIsNamedWithItsReason) {
    TempDrive drive;
    QTemporaryDir work;
    Package(work.path(), QStringLiteral("good"), 20, QColor(20, 40, 200));
    WriteText(work.filePath(QStringLiteral("bad.mpg")), "not a package");
    MakePhoto(work.filePath(QStringLiteral("p.jpg")), 320, 240, QColor(240, 200, 40));
    MakeTone(work.filePath(QStringLiteral("x:tune.mp3")), {.seconds = 1.0});
    // The names are relative to the working directory passed last. One like x:tune.mp3 could be
    // read as having a scheme or drive prefix, but it must be taken as a plain file name, for
    // input and output alike.
    RenderProcess render(drive.drive(),
                         {QStringLiteral("--template"), QStringLiteral("bad.mpg"), QStringLiteral("good.mpg"),
                          QStringLiteral("--photo"), QStringLiteral("p.jpg"), QStringLiteral("--music"),
                          QStringLiteral("x:tune.mp3"), QStringLiteral("--length"), QStringLiteral("music"),
                          QStringLiteral("--format"), QStringLiteral("AVI"), QStringLiteral("-o"),
                          QStringLiteral("y:album")},
                         work.path());
    QString err;
    // A refused package does not fail the run as long as another template can be used.
    EXPECT_EQ(render.finish(&err), 0) << err.toStdString();
    // The message gives the full path although the package was named relatively.
    EXPECT_TRUE(err.contains(
        QStringLiteral("模板文件“%1”：文件比模板目录还短").arg(work.filePath(QStringLiteral("bad.mpg")))))
        << err.toStdString();
    const QString album = work.filePath(QStringLiteral("y:album.avi"));
    // The length follows the music: 1.0 second / 0.04 gives 25 frames, more than the 20 the
    // template has.
    EXPECT_EQ(CountFrames(album), 25);
}

TEST(RenderCli, NoAlbumMadeExitsWithAFailureAndSaysWhy) {
    TempDrive drive;
    QTemporaryDir work;
    const QString package = Package(work.path(), QStringLiteral("short"), 10, QColor(20, 40, 200));
    const QString photo = MakePhoto(work.filePath(QStringLiteral("p.jpg")), 320, 240, QColor(240, 200, 40));
    const QString notSong = WriteText(work.filePath(QStringLiteral("noise.mp3")), QByteArray(3000, 'z'));
    const QString out = work.filePath(QStringLiteral("out"));
    // These arguments are complete and valid by themselves, so the failure comes from taking the
    // length from music that has no usable song.
    const QStringList base = Args(package, photo, out);
    const QStringList music{QStringLiteral("--length"), QStringLiteral("music")};
    struct Case {
        const char* name;
        QStringList args;
        QString said;
    } cases[] = {
        {"music length without songs", base + music, QStringLiteral("没有生成相册")},
        {"music length with an unreadable song",
         base + music + QStringList{QStringLiteral("--music"), notSong}, QStringLiteral("没有生成相册")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderProcess render(drive.drive(), c.args);
        QString err;
        EXPECT_EQ(render.finish(&err), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".avi")));
        // A failed run must not leave a partial file behind either. The cases share one output
        // name, so a leftover from the first would also show up in the second.
        EXPECT_TRUE(QDir(work.path()).entryList({QStringLiteral("*unfinished*")}).isEmpty());
    }
}

TEST(RenderCli, KaraokeSweepsTheSungPartOfTheLineInYellow) {
    TempDrive drive;
    QTemporaryDir work;
    // On a black background, white and yellow pixels can be counted as lyric text. The 75 frames
    // last 3 seconds, as long as the tune.
    const QString package = Package(work.path(), QStringLiteral("black"), 75, QColor(0, 0, 0));
    const QString photo = MakePhoto(work.filePath(QStringLiteral("p.jpg")), 320, 240, QColor(40, 40, 200));
    const QString tune = MakeTone(work.filePath(QStringLiteral("tune.mp3")), {.seconds = 3.0});
    // Six characters sung evenly from 0.5 to 2.5 s: three of them by 1.5 s (frame 37.5).
    const QString lyric = WriteText(work.filePath(QStringLiteral("tune.lrc")),
                                    QStringLiteral("[00:00.50]国国国国国国\n[00:02.50]\n").toUtf8());
    const QColor white(255, 255, 255), yellow(255, 255, 0);
    // The plain run is the control: the same line at the same moment must stay white when karaoke
    // is off.
    for (const bool karaoke : {false, true}) {
        SCOPED_TRACE(karaoke ? "--karaoke" : "without");
        const QString out = work.filePath(karaoke ? QStringLiteral("k") : QStringLiteral("plain"));
        QStringList args = Args(package, photo, out) +
                           QStringList{QStringLiteral("--music"), tune, QStringLiteral("--lyrics"), lyric};
        if (karaoke)
            args << QStringLiteral("--karaoke");
        RenderProcess render(drive.drive(), args);
        QString err;
        ASSERT_EQ(render.finish(&err), 0) << err.toStdString();
        // Frame 38 is at 1.52 seconds, just past the middle of the line: (1.52 - 0.5) / 2 × 6 is
        // about 3.06 characters sung.
        const QList<QImage> frames = ExtractFrames(out + QStringLiteral(".avi"), {38});
        ASSERT_EQ(frames.size(), 1);
        // The line is centred: its left half is sung, its right half not yet.
        const int yellowLeft = LyricPixels(frames[0], yellow, 176),
                  whiteLeft = LyricPixels(frames[0], white, 176);
        // The count with a limit of 176 covers the left half, so subtracting it from the whole
        // frame's count leaves the right half, which is unsung and white in both runs.
        const int whiteRight = LyricPixels(frames[0], white) - whiteLeft;
        EXPECT_GT(whiteRight, 30);
        // Comparing with the flag tests both directions: yellow must be there with karaoke and
        // absent without it. The limit of 30 pixels ignores stray matches.
        EXPECT_EQ(yellowLeft > 30, karaoke) << yellowLeft;
        EXPECT_EQ(whiteLeft > 30, !karaoke) << whiteLeft;
    }
}

} // namespace
} // namespace lumivex::test

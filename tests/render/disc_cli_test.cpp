// lumivex-render --disc as a user runs it: the image beside the album, and the runs refused
// before anything is encoded (wrong options, a missing program, an album too long for its disc).
#include "render_fixtures.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// Runs the render tool as a child process and judges it by exit code, output text and the files it
// leaves. CliAlbum prepares a tiny template package, a photo and an empty output folder in
// temporary places and builds the command line; RunRender starts the tool with an adapted
// environment and hands back a CliRun. One test makes a VCD image and reads it back with vcd-info,
// the other walks a table of runs that must be refused with nothing written.
struct CliRun {
    int exitCode = -1;
    QString out, err;
};

// The render tool on `drive`, with PATH replaced when `path` is given.
CliRun RunRender(const QString& drive, const QStringList& args, const QString& path = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMIVEX_DRIVE"), drive);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!path.isEmpty())
        env.insert(QStringLiteral("PATH"), path);
    process.setProcessEnvironment(env);
    process.start(kRenderTool, args);
    CliRun run;
    // The wait is 5 minutes. On a failed start or a timeout the code stays -1, and QProcess kills
    // a child still running when it goes out of scope.
    if (!process.waitForStarted() || !process.waitForFinished(300000))
        return run;
    // A crash also gives -1, so it can't be taken for one of the exit codes the tests expect.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

struct CliAlbum {
    TempDrive drive;
    QTemporaryDir work;
    QString package, photo, out;
    CliAlbum() {
        TinyTemplate t;
        t.frames = 50;
        package = MakeTemplatePackage(work.path(), t);
        photo = MakePhoto(work.filePath(QStringLiteral("p.jpg")), 320, 240, QColor(240, 200, 40));
        // A folder apart from the package and photo, so outFiles() lists just what the tool wrote.
        out = work.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
    }
    QStringList args(const QString& format, const QStringList& more = {}) const {
        return QStringList{QStringLiteral("--template"), package,
                           QStringLiteral("--photo"),    photo,
                           QStringLiteral("--format"),   format,
                           QStringLiteral("-o"),         out + QStringLiteral("/album")} +
               more;
    }
    // QDir sorts by name unless told otherwise, which lets the tests compare the whole list in a
    // fixed order.
    QStringList outFiles() const { return QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
};

TEST(DiscCli, WritesTheImageBesideTheAlbum) {
    CliAlbum a;
    const CliRun run =
        RunRender(a.drive.drive(),
                  a.args(QStringLiteral("VCD"),
                         {QStringLiteral("--disc"), QStringLiteral("--title"), QStringLiteral("Holiday")}));
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("光盘映像已写入 %1/album.cue").arg(a.out)))
        << run.out.toStdString();
    EXPECT_EQ(a.outFiles(), QStringList({QStringLiteral("album.bin"), QStringLiteral("album.cue"),
                                         QStringLiteral("album.mpg")}));
    // Runs inside the output folder, since a cue may refer to its bin by bare name.
    const ToolResult info =
        RunTool(QStringLiteral("vcd-info"),
                {QStringLiteral("-B"), QStringLiteral("-c"), QStringLiteral("album.cue")}, {}, 60000, a.out);
    EXPECT_EQ(info.exitCode, 0) << info.output.toStdString();
    // The title "Holiday" comes back in capitals as the volume id.
    EXPECT_TRUE(info.output.contains(QStringLiteral("volume id: `HOLIDAY'"))) << info.output.toStdString();
}

TEST(DiscCli, RefusesBeforeEncodingWhatCannotMakeAnImage) {
    CliAlbum a;
    // Used as the whole PATH, this empty folder leaves the tool no authoring program to find.
    QTemporaryDir emptyPath;
    // 81 minutes of a quiet song: longer than a CD holds.
    const QString song = MakeTone(a.work.filePath(QStringLiteral("long.mp3")),
                                  {.seconds = 81 * 60,
                                   .rate = 8000,
                                   .channels = 1,
                                   .encoder = {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                               QStringLiteral("-b:a"), QStringLiteral("8k")}});
    struct Case {
        const char* name;
        QStringList args;
        QString path;
        int exitCode;
        QString error;
    };
    // Exit code 2 goes with options that don't fit together, 1 with a proper command that can't be
    // carried out. In the last case "--length music" ties the album to the song of 81 * 60 = 4860
    // seconds; the template's own 50 frames are far shorter.
    const Case cases[] = {
        {"disc with MP4",
         a.args(QStringLiteral("MP4"), {QStringLiteral("--disc")}),
         {},
         2,
         QStringLiteral("--disc applies to VCD, SVCD and DVD")},
        {"title without disc",
         a.args(QStringLiteral("DVD"), {QStringLiteral("--title"), QStringLiteral("x")}),
         {},
         2,
         QStringLiteral("--title applies with --disc")},
        {"no authoring programs", a.args(QStringLiteral("DVD"), {QStringLiteral("--disc")}), emptyPath.path(),
         1, QStringLiteral("请先安装软件包 dvdauthor、genisoimage")},
        {"longer than a CD",
         a.args(QStringLiteral("VCD"), {QStringLiteral("--disc"), QStringLiteral("--music"), song,
                                        QStringLiteral("--length"), QStringLiteral("music")}),
         {},
         1,
         QStringLiteral("相册长 81 分钟,放不下一张 VCD 光盘")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunRender(a.drive.drive(), c.args, c.path);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("Starting conversion"))) << run.out.toStdString();
        // The cases share one output folder, so a file left by one would also fail those after it.
        EXPECT_TRUE(a.outFiles().isEmpty()) << a.outFiles().join(' ').toStdString();
    }
}

} // namespace
} // namespace lumivex::test

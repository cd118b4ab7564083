// Disc images made after the album, read back by the clients players are built on: lsdvd,
// dvdunauthor, spuunmux and xorriso for the DVD image, vcd-info for the VCD and SVCD ones.
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "render/disc_author.h"
#include "render/render_job.h"
#include "render/render_session.h"
#include "render_fixtures.h"
#include "templates/template_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// Two templates of their own colours (1.6 s and 1.4 s) with one photo, rendered into `out/`.
struct DiscAlbum : AlbumOnDrive<> {
    // path() belongs to the base, which is complete before this initialiser runs.
    QString out = path(QStringLiteral("out"));

    DiscAlbum() {
        QDir().mkpath(out);
        TinyTemplate blue;
        // Takes in & and <, which XML does not allow unescaped; spumux and dvdauthor read XML
        // control files, so a name put there raw would stop them.
        blue.name = QStringLiteral("春 & <Blue>");
        blue.frames = 40;
        TinyTemplate red;
        red.name = QStringLiteral("Red");
        red.frames = 35;
        red.background = QColor(210, 30, 30);
        const QStringList packages{MakeTemplatePackage(work.path(), blue),
                                   MakeTemplatePackage(work.path(), red)};
        ImportTemplates(project, packages, host, [this] { AssignAndFitPhotos(project, host); });
        ImportPhotos(project, MakePhotos(work.path(), 1), host);
    }
    RenderJob::Result render(const QString& format, bool disc, QStringList* log = nullptr) {
        RenderJob job(project, host);
        // Has to be set before run(), which makes both the album and the image.
        job.setDiscImage(disc, QStringLiteral("我的相册"));
        const RenderJob::Result r = job.run(format, out + QStringLiteral("/album"));
        // The session belongs to the job, which ends with this function, so the lines are copied
        // out.
        if (log)
            *log = job.session().lstProgress.lines();
        return r;
    }
    QStringList outFiles() const {
        // Hidden entries are listed too, so a leftover whose name starts with a dot also breaks
        // the exact lists below.
        return QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// Averages each channel over the area, edges included: QRect's right() and bottom() are the last
// column and row inside it. A 20 x 8 area adds up 160 pixels. An empty area gives an invalid
// colour instead of dividing by zero. The area must lie within the image.
QColor Mean(const QImage& image, const QRect& area) {
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    return n == 0 ? QColor() : QColor(int(r / n), int(g / n), int(b / n));
}

class DvdImage : public ::testing::TestWithParam<const char*> {};

TEST_P(DvdImage, HoldsTheAlbumAsOneTitleWithAChapterPerTemplateAndAMenuOfThem) {
    const QString standard = QString::fromLatin1(GetParam());
    DiscAlbum a;
    a.project.tvStandard = standard;
    QStringList log;
    const RenderJob::Result r = a.render(QStringLiteral("DVD"), true, &log);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    // r.ok() does not cover the image, whose failure is reported apart in discError. The text
    // after << is built only when the check fails, so discError is not read while empty.
    ASSERT_FALSE(r.discError) << r.discError->detail.toStdString() << "\n"
                              << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.discPath, a.out + QStringLiteral("/album.iso"));
    // Nothing else beside the album: no work folder, no unfinished file.
    EXPECT_EQ(a.outFiles(), QStringList({QStringLiteral("album.iso"), QStringLiteral("album.mpg")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Disc image written: %1").arg(r.discPath)));

    const DvdImageInfo dvd = ReadDvdImage(r.discPath, a.path(QStringLiteral("read")));
    ASSERT_TRUE(dvd.error.isEmpty()) << dvd.error.toStdString();
    ASSERT_EQ(dvd.titles.size(), 1);
    const DvdImageInfo::Title& title = dvd.titles.first();
    // An album frame lasts 0.04 s under both standards, though NTSC video runs at another rate.
    // The templates' 40 + 35 = 75 frames would make 3.0 s.
    EXPECT_NEAR(title.length, r.frames * 0.04, 0.1);
    EXPECT_EQ(title.chapters, 2);
    EXPECT_EQ(title.format, standard);
    EXPECT_EQ(title.width, 720);
    EXPECT_EQ(title.height, standard == QLatin1String("NTSC") ? 480 : 576);
    EXPECT_EQ(title.aspect, QStringLiteral("4/3"));
    // The ISO 9660 side holds the same files as the UDF side that lsdvd read.
    EXPECT_TRUE(dvd.isoFiles.contains(QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
        << dvd.isoFiles.join(' ').toStdString();
    EXPECT_TRUE(dvd.isoFiles.contains(QStringLiteral("/VIDEO_TS/VTS_01_1.VOB")));

    // The menu: play all and one button per chapter, each showing its template.
    QStringList commands;
    for (const DvdImageInfo::Button& b : dvd.menuButtons)
        commands << b.command;
    // Chapter buttons come first, in chapter order, and play-all comes last. The loop below leans
    // on this order when it pairs button i with template i.
    EXPECT_EQ(commands,
              QStringList({QStringLiteral("jump title 1 chapter 1;"),
                           QStringLiteral("jump title 1 chapter 2;"), QStringLiteral("jump title 1;")}));
    ASSERT_EQ(dvd.menuPicture.size(), QSize(720, title.height));
    const QColor colours[] = {QColor(20, 40, 200), QColor(210, 30, 30)};
    // Stops at two, since play-all has no template of its own. The second bound matters because
    // the command check above is not fatal and the list may be shorter.
    for (int i = 0; i < 2 && i < dvd.menuButtons.size(); ++i) {
        const QRect button = dvd.menuButtons[i].rect;
        ASSERT_FALSE(button.isEmpty());
        // The lower part of the thumbnail is the template's own background.
        const QRect lower(button.center().x() - 10, button.top() + button.height() * 3 / 4, 20, 8);
        // For a button 120 high with its top at 100, the patch covers rows 190 to 197 and 20
        // columns round the centre.
        const QColor seen = Mean(dvd.menuPicture, lower);
        // 40 leaves room for scaling and lossy coding, yet swapped thumbnails still fail: the two
        // reds lie 190 apart, the blues 170.
        EXPECT_NEAR(seen.red(), colours[i].red(), 40) << i;
        EXPECT_NEAR(seen.green(), colours[i].green(), 40) << i;
        EXPECT_NEAR(seen.blue(), colours[i].blue(), 40) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Standards, DvdImage, ::testing::Values("PAL", "NTSC"));

// A wide album makes a 16:9 disc: its title set and the menu say so to the player.
TEST(DiscImage, AWideAlbumMakesAWideDisc) {
    // Not a DiscAlbum: its constructor has already imported two templates, and an album takes the
    // shape of its first.
    AlbumOnDrive<> a;
    const QString out = a.path(QStringLiteral("out"));
    QDir().mkpath(out);
    TinyTemplate wide;
    wide.width = 1920;
    wide.height = 1080;
    wide.frames = 30;
    ImportTemplates(a.project, {MakeTemplatePackage(a.work.path(), wide)}, a.host,
                    [&a] { AssignAndFitPhotos(a.project, a.host); });
    ImportPhotos(a.project, MakePhotos(a.work.path(), 1), a.host);
    RenderJob job(a.project, a.host);
    job.setDiscImage(true, QStringLiteral("Wide"));
    const RenderJob::Result r = job.run(QStringLiteral("DVD"), out + QStringLiteral("/album"));
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    ASSERT_FALSE(r.discError) << r.discError->detail.toStdString();
    const DvdImageInfo dvd = ReadDvdImage(r.discPath, a.path(QStringLiteral("read")));
    ASSERT_TRUE(dvd.error.isEmpty()) << dvd.error.toStdString();
    ASSERT_EQ(dvd.titles.size(), 1);
    EXPECT_EQ(dvd.titles.first().aspect, QStringLiteral("16/9"));
    // DVD keeps a wide picture in the same 720 columns; the aspect flag tells the player to
    // stretch it.
    EXPECT_EQ(dvd.titles.first().width, 720);
    EXPECT_FALSE(dvd.menuButtons.isEmpty());
}

class CdImage : public ::testing::TestWithParam<const char*> {};

TEST_P(CdImage, IsABinAndCueThatVcdInfoReads) {
    const QString format = QString::fromLatin1(GetParam());
    DiscAlbum a;
    const RenderJob::Result r = a.render(format, true);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    ASSERT_FALSE(r.discError) << r.discError->detail.toStdString();
    EXPECT_EQ(r.discPath, a.out + QStringLiteral("/album.cue"));
    EXPECT_EQ(a.outFiles(), QStringList({QStringLiteral("album.bin"), QStringLiteral("album.cue"),
                                         QStringLiteral("album.mpg")}));
    QFile cue(r.discPath);
    ASSERT_TRUE(cue.open(QIODevice::ReadOnly));
    // The cue names its bin without a folder, so the two can be moved together.
    EXPECT_TRUE(cue.readAll().startsWith("FILE \"album.bin\" BINARY"));

    // Read from its cue, as a burning program would.
    const ToolResult info =
        RunTool(QStringLiteral("vcd-info"), {QStringLiteral("-B"), QStringLiteral("-c"), r.discPath}, {},
                60000, a.out);
    ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
    // VCD and SVCD differ in the words vcd-info prints and in the extension of the first track's
    // file, .DAT against .MPG.
    EXPECT_TRUE(info.output.contains(format == QLatin1String("VCD") ? QStringLiteral("VCD 2.0 detected")
                                                                    : QStringLiteral("SVCD detected")))
        << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(format == QLatin1String("VCD") ? QStringLiteral("AVSEQ01.DAT")
                                                                    : QStringLiteral("AVSEQ01.MPG")))
        << info.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, CdImage, ::testing::Values("VCD", "SVCD"));

// Ways the authoring of a finished album ends without an image: stopped in each program, a
// program missing, the disk full. The album stays as it was, and nothing else is left.
TEST(DiscImage, AStopOrAFaultLeavesTheAlbumAndNoHalfImage) {
    DiscAlbum a;
    // Rendered once without an image; every case below then authors from this same finished file.
    const RenderJob::Result r = a.render(QStringLiteral("DVD"), false);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    const QFileInfo before(r.outputPath);

    // A folder of programs without genisoimage, for the missing program.
    QTemporaryDir tools;
    // PATH is replaced whole, so the programs meant to be present need links too. Otherwise the
    // message would name dvdauthor as well, and the text expected below would not match.
    for (const char* name : {"spumux", "dvdauthor"})
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/") + QLatin1String(name),
                                tools.filePath(QLatin1String(name))));

    struct Case {
        const char* name;
        QString stopAt;   // stop when the log shows this program starting
        QString path;     // PATH while authoring (empty: as it is)
        qint64 free = -1; // free bytes the disk reports (-1: as it is)
        QString message;  // what the user is told
    };
    const Case cases[] = {
        {"stop in spumux", QStringLiteral("spumux "), {}, -1, {}},
        {"stop in dvdauthor", QStringLiteral("dvdauthor "), {}, -1, {}},
        {"stop in genisoimage", QStringLiteral("genisoimage "), {}, -1, {}},
        {"genisoimage missing", {}, tools.path(), -1, QStringLiteral("请先安装软件包 genisoimage")},
        {"disk full", {}, {}, 10 << 20, QStringLiteral("磁盘空间不足")},
    };
    const QByteArray oldPath = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingJobHost host;
        bool stop = false;
        QStringList log;
        DiscJob job;
        job.format = QStringLiteral("DVD");
        job.albumPath = r.outputPath;
        job.title = QStringLiteral("Album");
        job.frames = r.frames;
        job.chapters = {{0, QStringLiteral("one"), {}}, {41, QStringLiteral("two"), {}}};
        DiscHooks hooks;
        hooks.host = &host;
        hooks.log = [&](const QString& line) {
            log << line;
            // The stop is raised from inside AuthorDisc, as the line that starts the program is
            // logged, and seen when stopRequested is next asked. The trailing blank in stopAt
            // keeps to lines that open with the command itself.
            if (!c.stopAt.isEmpty() && line.startsWith(c.stopAt))
                stop = true;
        };
        hooks.stopRequested = [&] { return stop; };
        // Left unset otherwise, so the real free space counts. The "disk full" case passes 10 <<
        // 20, which is 10,485,760 bytes.
        if (c.free >= 0)
            hooks.freeBytes = [&](const QString&) { return c.free; };
        if (!c.path.isEmpty())
            qputenv("PATH", c.path.toLocal8Bit());
        const DiscResult disc = AuthorDisc(job, hooks);
        // Put back before the checks: a fatal one leaves the test at once, and later tests in this
        // process would run without their tools.
        qputenv("PATH", oldPath);

        EXPECT_FALSE(disc.ok());
        EXPECT_TRUE(disc.files.isEmpty());
        // Just the three stop cases name a program in stopAt, so a fault must not be reported as a
        // stop.
        EXPECT_EQ(disc.stopped, !c.stopAt.isEmpty());
        // A stop shows the user nothing. A fault shows one message, with the same text as the
        // error in the result.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(host.messages.isEmpty());
        } else {
            ASSERT_TRUE(disc.error);
            EXPECT_TRUE(disc.error->detail.contains(c.message)) << disc.error->detail.toStdString();
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_EQ(host.messages.first().caption, kDiscCaption);
            EXPECT_EQ(host.messages.first().text, disc.error->detail);
        }
        // The cases share this folder, so anything one leaves behind shows up here and again in
        // those after it.
        EXPECT_EQ(a.outFiles(), QStringList({QStringLiteral("album.mpg")})) << log.join('\n').toStdString();
        const QFileInfo after(r.outputPath);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
    }
}

} // namespace
} // namespace lumivex::test

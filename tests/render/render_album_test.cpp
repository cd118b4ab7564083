// Tiny albums rendered end to end through the core (real imports, real movie player,
// real encoder), checked with ffprobe, dvdauthor and vcdimager.
#include "lyrics/lyric_selection.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/music_player.h"
#include "render/render_job.h"
#include "render/render_session.h"
#include "render_fixtures.h"
#include "storage/paths.h"
#include "storage/working_folders.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "templates/template_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// Renders small albums made of generated templates, photos, songs and lyrics, and reads the files
// back to check length, codecs, colours and sound. Album fills a project on its own drive, and its
// render runs one RenderJob over that project; tests that look at the session or set the thread
// count create the job themselves. Background and text colours act as markers that tell which
// template or song a frame belongs to. Frame counts follow from 25 album frames a second.
TinyTemplate Frames(int frames, const QString& name = QStringLiteral("tiny")) {
    TinyTemplate t;
    t.name = name;
    t.frames = frames;
    return t;
}

// The add methods return void because GoogleTest's ASSERT macros need it. A failed ASSERT leaves
// just the helper, and the calling test carries on with its next line.
struct Album : AlbumOnDrive<> {
    void addTemplates(const QList<TinyTemplate>& templates) {
        QStringList packages;
        for (const TinyTemplate& t : templates)
            packages << MakeTemplatePackage(work.path(), t);
        ImportTemplates(project, packages, host, [this] { AssignAndFitPhotos(project, host); });
        // Compares the whole list with this call's templates, so the method suits one call per
        // album: a second call would find the first call's rows too.
        ASSERT_EQ(project.moban_suiListView.count(), templates.size());
    }
    void addPhotos(int count) {
        ImportPhotos(project, MakePhotos(work.path(), count), host);
        ASSERT_EQ(project.daoruzhaopian_suiListView.count(), count);
    }
    void addSong(const QString& file) { ASSERT_TRUE(AddMusic(project, player, file, host)); }
    void addLyric(const QString& file) { AddLyric(project, file, host); }

    RenderJob::Result render(const QString& format, const QString& name, QStringList* log = nullptr) {
        // The job lives for this call alone, so its progress lines have to be copied out before
        // returning.
        RenderJob job(project, host);
        const RenderJob::Result r = job.run(format, path(name));
        if (log)
            *log = job.session().lstProgress.lines();
        return r;
    }
};

// Every format and both standards: a valid file for the format's real client.
struct FormatCase {
    const char* format;
    const char* standard;
    int width, height;
    const char* videoCodec;
    const char* audioCodec;
    const char* frameRate;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.format << ' ' << c.standard;
}

class RenderFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RenderFormats, WritesAFileItsAuthoringToolAccepts) {
    const FormatCase c = GetParam();
    Album a;
    TinyTemplate t;
    t.frames = 30;
    a.addTemplates({t});
    a.addPhotos(1);
    // Longer than the 30 frames, which last 1.2 s: a file that kept the whole tone would run for 2
    // s and miss the duration checked below.
    a.addSong(MakeTone(a.path(QStringLiteral("tone.mp3")), {.seconds = 2.0}));
    a.project.tvStandard = QString::fromLatin1(c.standard);

    QStringList log;
    const RenderJob::Result r = a.render(QString::fromLatin1(c.format), QStringLiteral("album"), &log);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString() << "\n" << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.frames, 30);
    const QString file = r.outputPath;
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(QFileInfo(file).suffix(),
              QString::fromLatin1(c.format) == QLatin1String("AVI") ? "avi" : "mpg");

    const ProbeInfo probe = Probe(file);
    EXPECT_EQ(probe.videoCodec, c.videoCodec);
    EXPECT_EQ(probe.width, c.width);
    EXPECT_EQ(probe.height, c.height);
    EXPECT_EQ(probe.frameRate, c.frameRate);
    EXPECT_EQ(probe.audioCodec, c.audioCodec);
    EXPECT_NEAR(probe.duration, 1.2, 0.15);

    const QString format = QString::fromLatin1(c.format);
    EXPECT_TRUE(AuthoringToolAccepts(file, format, QString::fromLatin1(c.standard), a.work.path()));
    // AVI keeps one file frame per album frame in both standards. An NTSC disc plays the same 1.2
    // s at 30000/1001 frames a second, about 36 frames, so the count would not match there.
    if (format == QLatin1String("AVI")) {
        EXPECT_EQ(CountFrames(file), 30);
    }
}

// The last argument builds test names such as VCDPAL. GoogleTest accepts no spaces or punctuation
// in them and needs them unique, so the standard has to be part of the name.
INSTANTIATE_TEST_SUITE_P(
    AllFormats, RenderFormats,
    ::testing::Values(FormatCase{"VCD", "PAL", 352, 288, "mpeg1video", "mp2", "25/1"},
                      FormatCase{"VCD", "NTSC", 352, 240, "mpeg1video", "mp2", "30000/1001"},
                      FormatCase{"SVCD", "PAL", 480, 576, "mpeg2video", "mp2", "25/1"},
                      FormatCase{"SVCD", "NTSC", 480, 480, "mpeg2video", "mp2", "30000/1001"},
                      FormatCase{"DVD", "PAL", 720, 576, "mpeg2video", "ac3", "25/1"},
                      FormatCase{"DVD", "NTSC", 720, 480, "mpeg2video", "ac3", "30000/1001"},
                      // AVI at the disc size of the TV system, 25 frames a second.
                      FormatCase{"AVI", "PAL", 720, 576, "mpeg4", "mp3", "25/1"},
                      FormatCase{"AVI", "NTSC", 720, 480, "mpeg4", "mp3", "25/1"}),
    [](const auto& test) { return std::string(test.param.format) + test.param.standard; });

TEST(RenderAlbum, TemplateLengthAndMusicLengthGiveTheFrameCount) {
    Album a;
    a.addTemplates({Frames(12, QStringLiteral("one")), Frames(9, QStringLiteral("two"))});
    a.addPhotos(1);
    a.addSong(MakeTone(a.path(QStringLiteral("a.mp3")), {.seconds = 1.0}));
    a.addSong(MakeTone(a.path(QStringLiteral("b.mp3")), {.seconds = 2.0}));

    a.project.lengthMode = 0;
    RenderJob::Result r = a.render(QStringLiteral("AVI"), QStringLiteral("templates"));
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    // 12 + 9 template frames, although the songs last 3 s and would give 75.
    EXPECT_EQ(r.frames, 21);
    EXPECT_EQ(CountFrames(r.outputPath), 21);

    a.project.lengthMode = 1; // 1 s + 2 s of songs at 25 frames a second
    r = a.render(QStringLiteral("AVI"), QStringLiteral("music"));
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    // The templates have just 21 frames between them, so a render that stopped after the last
    // template would fail here.
    EXPECT_EQ(r.frames, 75);
    EXPECT_EQ(CountFrames(r.outputPath), 75);
}

TEST(RenderAlbum, MusicLengthWithoutSongsHasNothingToConvert) {
    Album a;
    a.addTemplates({TinyTemplate{}});
    a.addPhotos(1);
    a.project.lengthMode = 1;
    QStringList log;
    const RenderJob::Result r = a.render(QStringLiteral("DVD"), QStringLiteral("empty"), &log);
    EXPECT_EQ(r.frames, 0);
    // first() and last() need a list that is not empty, so the test has to stop here otherwise.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("Nothing to convert."));
    EXPECT_EQ(log.first(), QStringLiteral("Total frames:  0"));
    // The template song test below reads its sample count from this same second line, so a change
    // to its place or wording affects both.
    EXPECT_EQ(log.at(1), QStringLiteral("Total samples: 0"));
    EXPECT_FALSE(QFileInfo::exists(r.outputPath));
}

TEST(RenderAlbum, TwoTemplatesPlayOneAfterTheOther) {
    Album a;
    TinyTemplate blue, red;
    blue.name = QStringLiteral("blue");
    blue.frames = 10;
    blue.background = QColor(20, 40, 200);
    red.name = QStringLiteral("red");
    red.frames = 10;
    red.background = QColor(210, 30, 30);
    a.addTemplates({blue, red});
    a.addPhotos(2);
    QStringList log;
    const RenderJob::Result r = a.render(QStringLiteral("AVI"), QStringLiteral("two"), &log);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Starting conversion...")));
    EXPECT_EQ(log.last(), QStringLiteral("Conversion ended."));
    ASSERT_EQ(CountFrames(r.outputPath), 20);

    // Output frame 0 and 1 show the first movie frame; the second template starts at 11.
    const QList<int> indices{0, 5, 10, 11, 15, 19};
    const QList<QImage> frames = ExtractFrames(r.outputPath, indices);
    // AVI at its standard size: the TV-shaped stage fills the 720 x 576 frame.
    ASSERT_EQ(frames.value(0).size(), QSize(720, 576));
    for (int k = 0; k < indices.size(); ++k) {
        ASSERT_FALSE(frames[k].isNull()) << indices[k];
        const QColor c = frames[k].pixelColor(8, 560);
        // The blue template has 10 frames, so a plain count would switch at frame 10. The repeated
        // first frame moves the change to 11, and frames 10 and 11 check both sides of it.
        const bool second = indices[k] >= 11;
        EXPECT_GT(second ? c.red() : c.blue(), 150) << indices[k];
        EXPECT_LT(second ? c.blue() : c.red(), 80) << indices[k];
    }
    // The fitted photo (yellow) is in the slot.
    const QColor slot = frames[1].pixelColor(360, 80);
    EXPECT_GT(slot.red(), 180);
    EXPECT_GT(slot.green(), 150);
    EXPECT_LT(slot.blue(), 100);
    // Only the job preparation's capture reached the frame file (blue); later frames stayed in memory.
    const QImage frameFile(DataPath(a.project, QString::fromLatin1(rel::kFrameFile)));
    ASSERT_FALSE(frameFile.isNull());
    // The row is scaled to the picture's height, so the same spot is read whatever size was
    // captured: row 280 of 288, or 560 of 576.
    const QColor kept = frameFile.pixelColor(4, frameFile.height() * 280 / 288);
    // The album ends on the red template, so a frame file written again near the end would be red
    // here.
    EXPECT_GT(kept.blue(), 150);
    EXPECT_LT(kept.red(), 80);
}

TEST(RenderAlbum, TvShapedStageFillsTheDiscFrameOtherShapesAreLetterboxedAtBothQualities) {
    struct Case {
        const char* name;
        int width, height, quality;
        bool letterboxed;
    } cases[] = {{"tv low", 176, 144, 0, false},
                 {"tv high", 176, 144, 1, false},
                 {"16:9 album", 256, 144, 0, false}, // a 16:9 disc
                 {"2:1 low", 288, 144, 0, true},     // wide, but wider than the 16:9 disc
                 {"2:1 high", 288, 144, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Album a;
        TinyTemplate t;
        t.width = c.width;
        t.height = c.height;
        t.frames = 6;
        t.background = QColor(200, 40, 40);
        a.addTemplates({t});
        a.addPhotos(1);
        // This also gives the drawing size checked below: 0 means 720 x 576 and 1 means 1440 x
        // 1152.
        a.project.qualitySetting = c.quality;
        RenderJob job(a.project, a.host);
        const RenderJob::Result r = job.run(QStringLiteral("DVD"), a.path(QString::fromLatin1(c.name)));
        ASSERT_TRUE(r.ok()) << r.detail().toStdString();
        // Drawn at the frame size (low) or twice it (high), not at a multiple of the movie.
        EXPECT_EQ(job.session().ShockwaveFlash1.size(), QSize(720, 576) * (c.quality + 1));
        const QList<QImage> frames = ExtractFrames(r.outputPath, {3});
        ASSERT_EQ(frames.size(), 1);
        const QImage& f = frames[0];
        ASSERT_EQ(f.size(), QSize(720, 576));
        // 2:1 in a 16:9 frame: 512 of 576 rows, bars of 32 above and below.
        const QColor top = f.pixelColor(360, 30), middle = f.pixelColor(8, 288),
                     bottom = f.pixelColor(360, 560);
        EXPECT_GT(middle.red(), 150);
        // Rows 30 and 560 lie inside the bars, which cover rows 0 to 31 and 544 to 575. The dark
        // test must equal the flag, so a bar where none belongs fails just like a missing one.
        EXPECT_EQ(top.red() < 40, c.letterboxed);
        EXPECT_EQ(bottom.red() < 40, c.letterboxed);
    }
}

TEST(RenderAlbum, FramesDrawnAheadOnWorkerThreadsGiveTheSameFileAsOneThread) {
    Album a;
    TinyTemplate blue, red;
    blue.name = QStringLiteral("blue");
    blue.frames = 20;
    red.name = QStringLiteral("red");
    red.frames = 20;
    red.background = QColor(210, 30, 30);
    a.addTemplates({blue, red});
    a.addPhotos(2);
    a.addSong(MakeTone(a.path(QStringLiteral("s.mp3")), {.seconds = 2.0}));
    a.addLyric(WriteText(a.path(QStringLiteral("s.lrc")), "[00:00.50]ONE\n[00:01.00]TWO TWO\n"));
    // The 2 s song gives 50 frames against 40 in the templates, so the compared files hold a
    // template change, both lyric lines and the stretch past the templates' end.
    a.project.lengthMode = 1;
    for (const char* format : {"DVD", "AVI"}) {
        SCOPED_TRACE(format);
        QByteArray first;
        // 0 has to stay first: its bytes are the reference for the other two, which would
        // otherwise be compared with an empty array.
        for (int threads : {0, 1, 3}) {
            RenderJob job(a.project, a.host);
            job.setDrawThreads(threads);
            const RenderJob::Result r =
                job.run(QString::fromLatin1(format), a.path(QStringLiteral("t%1").arg(threads)));
            ASSERT_TRUE(r.ok()) << r.detail().toStdString();
            EXPECT_EQ(job.session().Edit5, QString::number(r.frames - 1)); // the auto-stop at the last frame
            QFile file(r.outputPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (threads == 0)
                first = bytes;
            else
                EXPECT_TRUE(bytes == first) << threads << " threads";
        }
    }
}

TEST(RenderAlbum, OutputNameKeepsOneExtension) {
    struct Case {
        const char* format;
        const char* name;
        const char* expected;
    };
    // The format's extension is added unless the name already ends in it, in either case of
    // letters. Another format's extension counts as part of the name, so an AVI called album.mpg
    // becomes album.mpg.avi.
    const Case cases[] = {{"VCD", "album.mpg", "album.mpg"},
                          {"DVD", "album.MPG", "album.MPG"},
                          {"SVCD", "album", "album.mpg"},
                          {"AVI", "album.mpg", "album.mpg.avi"},
                          {"AVI", "clip.avi", "clip.avi"}};
    Album a;
    a.addTemplates({Frames(4)});
    a.addPhotos(1);
    for (const Case& c : cases) {
        // The first and third cases lead to the same path, so the third run meets a file that is
        // already there and must still succeed.
        const RenderJob::Result r = a.render(QString::fromLatin1(c.format), QString::fromLatin1(c.name));
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(QFileInfo(r.outputPath).fileName(), QString::fromLatin1(c.expected));
        EXPECT_TRUE(QFileInfo::exists(r.outputPath)) << c.expected;
    }
}

TEST(RenderAlbum, TemplateSongIsCutOutOnceAndReused) {
    Album a;
    TinyTemplate t;
    t.frames = 25;
    t.songFile = MakeTone(a.path(QStringLiteral("inside.mp3")), {.seconds = 1.0, .frequency = 660});
    a.addTemplates({t});
    a.addPhotos(1);
    // Importing the template alone has to list its song; addSong is not called in this test.
    ASSERT_EQ(a.project.yinyue_suiListView.count(), 1);

    // Put the template's song in use as a kind "1" row: the file it will be cut out to.
    const QString cut = a.project.programFolder + QStringLiteral("y_w_x2/y_w_x1/tune.MP3");
    a.project.form7.suiListView2.append(
        {QStringLiteral("1"), QStringLiteral("tune"), QStringLiteral("MP3"), QStringLiteral("1")});
    a.project.form7.suiListView4.append({cut, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                                         QStringLiteral("0"), QStringLiteral("1")});

    RenderJob::Result r = a.render(QStringLiteral("DVD"), QStringLiteral("song"));
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    QFile original(t.songFile), written(cut);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Nothing in the test creates this file before the first render, so its content comes from
    // that run. Equal bytes mean the song left the package as it went in, without being encoded
    // again.
    EXPECT_EQ(written.readAll(), original.readAll());
    // Closed before the file is replaced, because Windows does not let an open file be removed.
    written.close();

    // The file is there now: a second render uses it as it is, even when it differs.
    const QString other = MakeTone(a.path(QStringLiteral("other.mp3")), {.seconds = 0.5, .frequency = 220});
    // QFile::copy does not overwrite, so the old file has to go first.
    QFile::remove(cut);
    QFile::copy(other, cut);
    const QDateTime before = QFileInfo(cut).lastModified();
    QStringList log;
    r = a.render(QStringLiteral("DVD"), QStringLiteral("song2"), &log);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    EXPECT_EQ(QFileInfo(cut).lastModified(), before);
    QFile again(cut), expected(other);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
    // The time alone could miss a rewrite within the clock's resolution; the content would then be
    // the template's 1 s song again instead of the other tone.
    EXPECT_EQ(again.readAll(), expected.readAll());
    // 0.5 s of 44.1 kHz sound reached the conversion (MP3 padding adds a little).
    const qint64 samples = log.at(1).mid(QStringLiteral("Total samples: ").size()).toLongLong();
    // 0.5 s at 44100 samples a second is 22050. The margin of 3000 is about 0.07 s, while the
    // template's own song would give around 44100.
    EXPECT_NEAR(double(samples), 22050.0, 3000.0) << log.at(1).toStdString();
}

TEST(RenderAlbum, LyricLineShowsFromItsFrameInItsColourThenTheNextSongTakesOver) {
    Album a;
    TinyTemplate t;
    t.frames = 200;
    t.background = QColor(0, 0, 0);
    a.addTemplates({t});
    a.addPhotos(1);
    a.addSong(MakeTone(a.path(QStringLiteral("s1.mp3")), {.seconds = 3.0}));
    a.addSong(MakeTone(a.path(QStringLiteral("s2.mp3")), {.seconds = 3.0}));
    // The frames expected below rest on this length: 3 s at 25 frames a second puts the second
    // song's start at frame 75.
    ASSERT_EQ(a.project.form7.suiListView2.subItemInt(0, 2), 3);
    a.addLyric(WriteText(a.path(QStringLiteral("s1.lrc")), "[ti:one]\n[00:01.00]GREEN GREEN\n[00:02.00] \n"));
    a.addLyric(WriteText(a.path(QStringLiteral("s2.lrc")), "[00:01.50]RED RED RED\n"));
    ASSERT_EQ(a.project.form8.suiListView4.count(), 2);
    // Row 0 is the first song's lyric file and row 1 the second's; two colours make it visible
    // whose line a frame shows.
    a.project.form8.suiListView4.setSubItem(0, 6, QStringLiteral("0x00FF00"));
    a.project.form8.suiListView4.setSubItem(1, 6, QStringLiteral("0xFF0000"));
    a.project.lengthMode = 1;

    const RenderJob::Result r = a.render(QStringLiteral("AVI"), QStringLiteral("lyrics"));
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    // Two songs of 3 s give 150 frames, fewer than the template's 200, so here the music ends the
    // album.
    ASSERT_EQ(r.frames, 150);
    const QColor green(0, 255, 0), red(255, 0, 0);
    struct Expect {
        int frame;
        bool green, red;
    };
    // Song 1: nothing in second 0, green in second 1, cleared at 2. Song 2 starts at frame 75:
    // its line is timed at 1.5 s, so it shows from the frame of 4.5 s (112.5, so 113) on, in red.
    const Expect expects[] = {{12, false, false}, {30, true, false},  {45, true, false},
                              {60, false, false}, {90, false, false}, {112, false, false},
                              {113, false, true}, {140, false, true}};
    QList<int> indices;
    for (const Expect& e : expects)
        indices << e.frame;
    const QList<QImage> frames = ExtractFrames(r.outputPath, indices);
    for (int k = 0; k < indices.size(); ++k) {
        const Expect& e = expects[k];
        const QImage& frame = frames[k];
        ASSERT_FALSE(frame.isNull()) << e.frame;
        // Both colours are checked in each sampled frame, so a line of the wrong song fails as
        // well as a missing one. The limit of 20 pixels keeps a few stray ones from counting as
        // text.
        EXPECT_EQ(LyricPixels(frame, green) > 20, e.green) << "frame " << e.frame;
        EXPECT_EQ(LyricPixels(frame, red) > 20, e.red) << "frame " << e.frame;
    }
}

TEST(RenderAlbum, TemplateThatCannotBeLoadedEndsTheRunCleanly) {
    Album a;
    a.addTemplates({Frames(10, QStringLiteral("first")), Frames(10, QStringLiteral("second"))});
    a.addPhotos(1);
    // The second package disappears before the render reaches it.
    ASSERT_TRUE(QFile::remove(a.project.moban_suiListView.subItem(1, 8)));
    QStringList log;
    const RenderJob::Result r = a.render(QStringLiteral("DVD"), QStringLiteral("broken"), &log);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, Error::Kind::Read); // the package is gone
    // The message counts templates from one, so the row at index 1 is template 2.
    EXPECT_TRUE(r.detail().contains(QStringLiteral("模板 2"))) << r.detail().toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("Conversion ended."));
    // What was made is a finished, playable file, kept under a name that says it is unfinished.
    EXPECT_FALSE(QFileInfo::exists(r.outputPath));
    EXPECT_TRUE(r.detail().contains(r.partialPath)) << r.detail().toStdString();
    const int frames = CountFrames(r.partialPath);
    // The first template gives 10 frames and its repeated first frame can add one; the range
    // leaves room for one more instead of fixing the exact frame at which the run stops.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 12);
}

TEST(RenderAlbum, FrameFileThatCannotBeWrittenIsLoggedNotThrown) {
    Album a;
    a.addTemplates({Frames(5)});
    a.addPhotos(1);
    // A folder where the frame file should be.
    const QString frameFile = DataPath(a.project, QString::fromLatin1(rel::kFrameFile));
    // Any file of that name has to go first, since a folder cannot be created where a file exists.
    // The result is not checked because there may be nothing to remove.
    QFile::remove(frameFile);
    // A folder in the file's place makes the write fail whatever rights the user has, which a
    // read-only file would not do for an administrator.
    ASSERT_TRUE(QDir().mkpath(frameFile));
    QStringList log;
    const RenderJob::Result r = a.render(QStringLiteral("VCD"), QStringLiteral("noframe"), &log);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, Error::Kind::Write);
    EXPECT_TRUE(r.detail().contains(QStringLiteral("画面文件"))) << r.detail().toStdString();
}

TEST(RenderAlbum, ProgressRangeIsTheFrameCountAndAdvancesOncePerFrame) {
    Album a;
    a.addTemplates({Frames(14)});
    a.addPhotos(1);
    // Created here rather than through Album::render, because the job and its session are read
    // after the run.
    RenderJob job(a.project, a.host);
    const RenderJob::Result r = job.run(QStringLiteral("AVI"), a.path(QStringLiteral("p")));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(a.host.minimum, 0);
    EXPECT_EQ(a.host.maximum, 14);
    // Equal to the maximum of 14: a skipped frame would leave the bar short, and a frame counted
    // twice would push it past the end.
    EXPECT_EQ(a.host.progress(), 14);
    EXPECT_TRUE(job.closeRequested()); // the auto-stop ended the run at the last frame
    // Frames count from zero, so the last of 14 is 13.
    EXPECT_EQ(job.session().Edit5, QStringLiteral("13"));
}

} // namespace
} // namespace lumivex::test

// A person's whole album through the program's windows and the dialogs they answer: two sample
// templates, five photos, two songs, two lyric files (one GBK) with a saved placement, the album
// previewed in the main window, a DVD and a VCD made through the render window and checked by
// their authoring tools; then a render stopped half way, an input refused as the output, an
// existing file kept when the user says no, and an album as long as no songs.
#include "album_fixture.h"
#include "lyrics/lyric_preview_window.h"
#include "lyrics/lyric_timing.h"
#include "lyrics/lyric_window.h"
#include "music/mp3_analysis_window.h"
#include "music/music_window.h"
#include "photos/photo_import_window.h"
#include "platform/movie_player.h"
#include "platform/movie_player_widget.h"
#include "platform/music_player.h"
#include "render/render_window.h"
#include "settings/settings_window.h"
#include "support/build_paths.h"
#include "support/media_tools.h"
#include "support/test_photos.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSlider>

namespace lumivex::test {
namespace {

QString Sample(const char* name) {
    return BinaryDir() + QStringLiteral("/data/templates/") + QString::fromLatin1(name) +
           QStringLiteral(".mpg");
}

// The GBK lyric file: one line a second, from 0.2 s on.
const char kGbkLyric[] = "[ti:\xBA\xA3\xB1\xDF]\r\n"
                         "[00:00.20]\xBA\xA3\xB7\xE7\xB4\xB5\xB9\xFD\xC9\xB3\xCC\xB2\r\n"
                         "[00:01.20]\xD1\xF4\xB9\xE2\xC2\xE4\xD4\xDA\xC9\xED\xC5\xD4\r\n"
                         "[00:02.20]\xC0\xCB\xBB\xA8\xC7\xE1\xC7\xE1\xB8\xE8\xB3\xAA\r\n"
                         "[00:03.20]\xCE\xD2\xC3\xC7\xD7\xDF\xCF\xF2\xD4\xB6\xB7\xBD\r\n";
const QString kGbkLines[] = {QStringLiteral("海风吹过沙滩"), QStringLiteral("阳光落在身旁"),
                             QStringLiteral("浪花轻轻歌唱"), QStringLiteral("我们走向远方")};

class AlbumFlowTest : public AlbumFixture {
  protected:
    QWidget* entry(const char* name) { return Find(form1(), name); }
    TfrmMain* renderWindow() { return windows->frmMain; }
    QProgressBar* renderBar() { return Find<QProgressBar>(renderWindow(), "suiProgressBar1"); }
    MoviePlayer& movie() { return Find<MoviePlayerWidget>(form1(), "xiao_guo_Flash")->player(); }
    QString timeText() { return Find<QLabel>(form1(), "Label_xianshishijian")->text(); }
    QString song(const char* name, double seconds) {
        const QString file = path(QString::fromLatin1(name));
        MakeTone(file, {.samples = qint64(seconds * 44100), .channels = 1, .encoder = kVbrMp3});
        return file;
    }

    // "导入模板" with the packages chosen in the open dialog.
    void importTemplates(const QStringList& packages) {
        dialogs.openAnswer = packages;
        Click(entry("Label1_anniumingcheng"));
    }
    // "导入照片": the photo window, its own "导入照片" with the files chosen, "退出".
    void importPhotos(const QStringList& files) {
        WhileModal([&] { Click(entry("Label7_anniumingcheng")); },
                   [&] {
                       dialogs.openAnswer = files;
                       Click(Find(windows->form3, "suiButton1"));
                       Click(Find(windows->form3, "suiButton4"));
                   });
    }
    // "导入音乐": the music window's "添加音乐" with the songs chosen. A song that does not open
    // leaves the analysis window up for the user to close: it is closed here, so that the
    // caller's checks report the song instead of waiting for ever.
    void addSongs(const QStringList& files) {
        WhileModal([&] { Click(entry("Label8_anniumingcheng")); },
                   [&] {
                       const qsizetype before = dialogs.messages.size();
                       QTimer stuck;
                       stuck.setInterval(20);
                       QObject::connect(&stuck, &QTimer::timeout, [&] {
                           if (dialogs.messages.size() > before && windows->form10->isVisible()) {
                               stuck.stop();
                               windows->form10->close();
                           }
                       });
                       stuck.start();
                       dialogs.openAnswer = files;
                       Click(Find(windows->form7, "suiButton1"));
                   });
    }
    void removeAllSongs() {
        WhileModal([&] { Click(entry("Label8_anniumingcheng")); },
                   [&] { Click(Find(windows->form7, "suiButton6")); });
    }
    // "导入歌词": the lyric window's "添加歌词" with the files chosen; then the lyric preview plays
    // song 1 with lyric 1, the user sets the line left, cyan, 32 pixels, at x 40, y 220 and saves.
    void addLyricsAndPlaceTheFirst(const QStringList& files) {
        WhileModal(
            [&] { Click(entry("Label4_anniumingcheng")); },
            [&] {
                dialogs.openAnswer = files;
                Click(Find(windows->form8, "suiButton1"));
                WhileModal(
                    [&] { Click(Find(windows->form8, "suiButton10")); },
                    [&] {
                        TForm12* form12 = windows->form12;
                        Find<QComboBox>(form12, "suiComboBox1")->setCurrentIndex(0);
                        Find<QComboBox>(form12, "suiComboBox2")->setCurrentIndex(0);
                        Click(Find(form12, "suiButton6"));
                        ASSERT_TRUE(WaitFor(
                            [&] {
                                return !form12->movie().getVariable(QStringLiteral("LRC_geci")).isEmpty();
                            },
                            5000));
                        Click(Find(form12, "suiRadioButton11"));
                        Find<QSlider>(form12, "suiTrackBar3")->setValue(32);
                        Find<QSlider>(form12, "suiTrackBar1")->setValue(40);
                        Find<QSlider>(form12, "suiTrackBar2")->setValue(220);
                        Click(Find(form12, "suiButton4"));
                        // The save is confirmed; the album's own messages follow from none.
                        ASSERT_EQ(dialogs.messages.size(), 1);
                        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("保存设置"));
                        dialogs.messages.clear();
                        Click(Find(form12, "suiButton7"));
                    });
            });
    }
    // "系统设置"'s third bar: the album as long as the templates (0) or the songs (1).
    void albumLength(int position) { Find<QSlider>(windows->form13, "suiTrackBar3")->setValue(position); }

    // The album every test starts from, made through the windows: Seaside (720 x 576) and
    // Spring, three JPG and two PNG photos, songs of 3 s and 2 s, the GBK lyric file first.
    void makeAlbum() {
        importTemplates({Sample("Seaside"), Sample("Spring")});
        ASSERT_EQ(project.templateCount, 2);
        QStringList photos;
        for (int i = 0; i < 5; ++i) {
            const QImage picture = SceneryPicture({640 - 80 * (i % 2), 480}, i * 3);
            const bool png = i == 1 || i == 3;
            photos << TempDrive::writeFile(path(QStringLiteral("photo%1.%2").arg(i).arg(png ? "png" : "jpg")),
                                           png ? PngBytes(picture) : JpegBytes(picture));
        }
        importPhotos(photos);
        ASSERT_EQ(project.daoruzhaopian_suiListView.count(), 5);
        addSongs({song("sea.mp3", 3.0), song("wind.mp3", 2.0)});
        ASSERT_EQ(project.form7.suiListView4.count(), 2) << dialogs.messages.value(0).text.toStdString();
        addLyricsAndPlaceTheFirst({TempDrive::writeFile(path(QStringLiteral("sea.lrc")), kGbkLyric),
                                   TempDrive::writeFile(path(QStringLiteral("wind.lrc")),
                                                        "[00:00.50]wind\n[00:01.00]wind again\n")});
        ASSERT_EQ(project.form8.suiListView4.count(), 2);
    }

    // A render entry of the menu with `name` answered in the save dialog; `whileOpen` runs every
    // 10 ms while the render window is up, until it returns true. Returns the window's result.
    // A failed render keeps its window open for the user: with `whileOpen` waiting for something
    // that will not come, the window is closed, so the caller's checks report the failure.
    RenderJob::Result render(const char* menuEntry, const QString& name,
                             std::function<bool()> whileOpen = nullptr) {
        dialogs.saveAnswer = name;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!whileOpen || !renderWindow()->isVisible())
                return;
            auto* button = Find<QAbstractButton>(renderWindow(), "suiButton1");
            if (button->text() == QStringLiteral("关闭")) {
                poll.stop();
                Click(button);
            } else if (whileOpen()) {
                poll.stop();
            }
        });
        poll.start();
        Click(entry(menuEntry));
        return renderWindow()->result();
    }
    // Whether the render window is open with its bar past `share` of the way.
    bool barPast(double share) {
        return renderWindow()->isVisible() && renderBar()->maximum() > 0 &&
               renderBar()->value() > share * renderBar()->maximum();
    }
    QString run(const QString& program, const QStringList& args) {
        const ToolResult r = RunTool(program, args);
        EXPECT_EQ(r.exitCode, 0) << program.toStdString() << ": " << r.output.toStdString();
        return r.output;
    }
};

TEST_F(AlbumFlowTest, FromTemplatesToADvdAndAVcd) {
    ASSERT_NO_FATAL_FAILURE(makeAlbum());
    // Every slot got a photo, and the placement saved in the lyric preview is the first lyric's.
    for (int row = 0; row < project.zhaopiandaxiao_suiListView.count(); ++row)
        EXPECT_EQ(project.zhaopiandaxiao_suiListView.subItem(row, 5), QStringLiteral("1")) << row;
    // Karaoke stays off, with the default highlight.
    EXPECT_EQ(project.form8.suiListView4.row(0).mid(5),
              (QStringList{"1", "32", "0x00FFFF", "40", "220", "0", "0xFFFF00"}));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();

    // Preview: the Seaside movie with song 1 and its GBK lyric, for two seconds.
    const QString idle = timeText();
    EXPECT_EQ(idle, QStringLiteral("00:00     00:12"));
    Click(entry("Label17_1_qtjm"));
    ASSERT_TRUE(Find(form1(), "Panel5")->isVisible());
    EXPECT_EQ(player.fileName(), project.form7.suiListView4.caption(0));
    EXPECT_EQ(movie().movieSize(), QSize(720, 576));
    // The movie runs on its own timeline: on a busy machine its frames come later, never fewer.
    const int firstFrame = movie().frameNum();
    ASSERT_TRUE(WaitFor([&] { return movie().frameNum() >= firstFrame + 40; })) << movie().frameNum();
    EXPECT_NE(timeText(), idle);
    EXPECT_TRUE(timeText().startsWith(QStringLiteral("00:0"))) << timeText().toStdString();
    EXPECT_TRUE(timeText().endsWith(QStringLiteral("     00:12"))) << timeText().toStdString();
    // The lyric variable holds the line of the song's current frame (line k from k + 0.2 s),
    // placed as saved.
    ASSERT_TRUE(WaitFor(
        [&] {
            const qint64 at = AlbumFrameTime(player.position());
            const qint64 line = (at - 200) / 1000;
            return at >= 200 && line < 4 &&
                   movie().getVariable(QStringLiteral("LRC_geci")) == kGbkLines[line];
        },
        300))
        << movie().getVariable(QStringLiteral("LRC_geci")).toStdString();
    EXPECT_EQ(movie().getVariable(QStringLiteral("LRC_x")), QStringLiteral("40"));
    EXPECT_EQ(movie().getVariable(QStringLiteral("LRC_y")), QStringLiteral("220"));
    EXPECT_EQ(movie().getVariable(QStringLiteral("LRC_gecidaxiao")), QStringLiteral("32"));
    EXPECT_EQ(movie().getVariable(QStringLiteral("LRC_geciyanse")), QString::number(0x00FFFF));
    QTest::qWait(100); // the frame with the line is painted
    KeepScreenshot(form1(), "album_preview.png");
    Click(entry("Label17_2_qtjm"));
    EXPECT_FALSE(Find(form1(), "Panel5")->isVisible());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(timeText(), idle);

    // DVD PAL of the songs' length (5 s); on its way the user opens the log.
    albumLength(1);
    int logLines = 0;
    const RenderJob::Result dvd = render("Label13_anniumingcheng", path(QStringLiteral("album")), [&] {
        auto* log = Find<QListWidget>(renderWindow(), "lstProgress");
        if (log->isHidden() && barPast(0.1))
            Click(Find(renderWindow(), "btnLog"));
        if (!barPast(0.5))
            return false;
        logLines = log->isVisible() ? log->count() : 0;
        KeepScreenshot(renderWindow(), "render_window.png");
        return true;
    });
    ASSERT_TRUE(dvd.ok()) << dvd.detail().toStdString();
    EXPECT_GT(logLines, 3);
    EXPECT_EQ(dvd.outputPath, path(QStringLiteral("album.mpg")));
    EXPECT_EQ(dvd.frames, 125);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("时长: 00:05")))
        << dialogs.messages[0].text.toStdString();
    const ProbeInfo dvdProbe = Probe(dvd.outputPath);
    EXPECT_EQ(dvdProbe.videoCodec, QStringLiteral("mpeg2video"));
    EXPECT_EQ(QSize(dvdProbe.width, dvdProbe.height), QSize(720, 576));
    EXPECT_EQ(dvdProbe.frameRate, QStringLiteral("25/1"));
    EXPECT_EQ(dvdProbe.audioCodec, QStringLiteral("ac3"));
    EXPECT_NEAR(dvdProbe.duration, 5.0, 0.3);
    qputenv("VIDEO_FORMAT", "PAL");
    const QString dvdDir = path(QStringLiteral("dvd"));
    EXPECT_FALSE(
        run(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), dvdDir, QStringLiteral("-t"), dvd.outputPath})
            .contains(QLatin1String("ERR:")));
    run(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), dvdDir, QStringLiteral("-T")});
    EXPECT_TRUE(QFileInfo::exists(dvdDir + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB")));

    // VCD of the same album.
    dialogs.messages.clear();
    const RenderJob::Result vcd = render("Label15_anniumingcheng", path(QStringLiteral("album-vcd")));
    ASSERT_TRUE(vcd.ok()) << vcd.detail().toStdString();
    ASSERT_EQ(dialogs.messages.size(), 1);
    const ProbeInfo vcdProbe = Probe(vcd.outputPath);
    EXPECT_EQ(vcdProbe.videoCodec, QStringLiteral("mpeg1video"));
    EXPECT_EQ(QSize(vcdProbe.width, vcdProbe.height), QSize(352, 288));
    EXPECT_EQ(vcdProbe.audioCodec, QStringLiteral("mp2"));
    EXPECT_NEAR(vcdProbe.duration, 5.0, 0.3);
    EXPECT_FALSE(
        run(QStringLiteral("vcdimager"), {QStringLiteral("-t"), QStringLiteral("vcd2"), QStringLiteral("-c"),
                                          path(QStringLiteral("v.cue")), QStringLiteral("-b"),
                                          path(QStringLiteral("v.bin")), vcd.outputPath})
            .contains(QLatin1String("error"), Qt::CaseInsensitive));
    EXPECT_EQ(urls.size(), 2u); // "打开文件夹" after each
}

TEST_F(AlbumFlowTest, StoppedRefusedAndEmptyRenders) {
    ASSERT_NO_FATAL_FAILURE(makeAlbum());
    dialogs.messages.clear();

    // The title bar's close a third of the way through the templates' length: what was made is
    // kept under its own name and plays.
    int total = 0;
    const RenderJob::Result half = render("Label13_anniumingcheng", path(QStringLiteral("half")), [&] {
        if (!barPast(0.3))
            return false;
        total = renderBar()->maximum();
        Click(Find(renderWindow(), "Label_guanbi"));
        return true;
    });
    EXPECT_EQ(total, 300 + 250);
    EXPECT_TRUE(half.stopped) << half.detail().toStdString();
    EXPECT_FALSE(renderWindow()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("half.mpg"))));
    ASSERT_FALSE(half.partialPath.isEmpty());
    EXPECT_GT(half.framesWritten, total / 4); // the encoder may be a few frames behind the bar
    EXPECT_LT(half.framesWritten, total);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("已停止制作")))
        << dialogs.messages[0].text.toStdString();
    const ProbeInfo probe = Probe(half.partialPath);
    EXPECT_EQ(probe.videoCodec, QStringLiteral("mpeg2video"));
    EXPECT_GE(CountFrames(half.partialPath), half.framesWritten - 2);

    // A template package in use, chosen in the save dialog, is refused and stays whole.
    const QByteArray package = ReadAll(Sample("Seaside"));
    dialogs.messages.clear();
    render("Label14_anniumingcheng", Sample("Seaside"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("不能把相册保存为正在使用的文件")));
    EXPECT_FALSE(renderWindow()->isVisible());
    EXPECT_EQ(ReadAll(Sample("Seaside")), package);

    // An existing file is kept when the user answers "否".
    const QString existing = TempDrive::writeFile(path(QStringLiteral("old.mpg")), "keep me");
    dialogs.messages.clear();
    dialogs.answer = [](const RecordingDialogs::Message& m) {
        return m.buttons.contains(QStringLiteral("否")) ? 2 : 1;
    };
    render("Label15_anniumingcheng", path(QStringLiteral("old")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("已经存在")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(ReadAll(existing), QByteArray("keep me"));

    // No songs and the album as long as the songs: the window says nothing was made.
    removeAllSongs();
    ASSERT_TRUE(project.form7.suiListView4.isEmpty());
    albumLength(1);
    dialogs.messages.clear();
    dialogs.answer = [&](const RecordingDialogs::Message&) {
        QTimer::singleShot(0, renderWindow(), [&] { Click(Find(renderWindow(), "suiButton1")); });
        return 1;
    };
    const RenderJob::Result none = render("Label15_anniumingcheng", path(QStringLiteral("none")));
    EXPECT_FALSE(none.ok());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none.mpg"))));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("没有可以制作的内容")))
        << dialogs.messages[0].text.toStdString();
}

} // namespace
} // namespace lumivex::test

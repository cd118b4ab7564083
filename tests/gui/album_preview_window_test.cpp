// The album preview in the main window: checks, the controls while playing, the movie, song
// and lyric line, the time display, stop, the end of the movie and start errors.
#include "album_fixture.h"
#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_timing.h"
#include "platform/movie_player.h"
#include "platform/movie_player_widget.h"
#include "platform/music_player.h"
#include "support/hostile_movies.h"
#include "templates/template_removal.h"

#include <QFile>
#include <QLabel>
#include <QRadioButton>

namespace lumivex::test {
namespace {

class AlbumPreviewWindowTest : public AlbumFixture {
  protected:
    QWidget* w(const char* name) { return Find<QWidget>(form1(), name); }
    MoviePlayer& movie() { return Find<MoviePlayerWidget>(form1(), "xiao_guo_Flash")->player(); }
    QString timeText() { return Find<QLabel>(form1(), "Label_xianshishijian")->text(); }

    // The controls the preview disables while it plays.
    std::vector<QWidget*> lockedControls() {
        std::vector<QWidget*> out;
        for (const char* name : {"suiListView1", "suiListView2", "suiListView3", "suiListView4",
                                 "Label17_1_qtjm", "Label10_2_qtjm"})
            out.push_back(w(name));
        for (const char* label : kMenuLabels)
            out.push_back(w(label));
        return out;
    }
    void expectIdle() {
        EXPECT_TRUE(w("hm_Image")->isVisible());
        EXPECT_FALSE(w("Panel5")->isVisible());
        for (QWidget* c : lockedControls())
            EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_EQ(project.playingFlag, 0);
        EXPECT_TRUE(player.fileName().isEmpty());
        EXPECT_FALSE(player.isPlaying());
    }
    void play() { Click(w("Label17_1_qtjm")); }
    void stop() { Click(w("Label17_2_qtjm")); }
};

TEST_F(AlbumPreviewWindowTest, RefusesWithTheCheckMessages) {
    play();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("播放"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("没有导入模板,不能播放效果"));
    makeAlbum(30);
    project.zhaopiandaxiao_suiListView.setSubItem(0, 5, QStringLiteral("0"));
    play();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("照片剪辑没有完成,不能播放效果"));
    expectIdle();
}

TEST_F(AlbumPreviewWindowTest, PlaysMovieSongAndLyricsThenStopRestoresEverything) {
    // The song outlasts the waits below: the movie's frames come later on a busy machine while
    // the song keeps to the clock, and after its end there is no line to compare.
    makeAlbum(125, 30);
    const QString idle = QStringLiteral("00:00     00:05");
    EXPECT_EQ(project.form1.Label_xianshishijian, idle);
    play();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages[0].text.toStdString();

    EXPECT_FALSE(w("hm_Image")->isVisible());
    EXPECT_TRUE(w("Panel5")->isVisible());
    for (QWidget* c : lockedControls())
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w("Label17_2_qtjm")->isEnabled());
    // A 352 x 288 movie with "满屏" fills the 476 x 389 frame.
    EXPECT_EQ(w("xiao_guo_Flash")->size(), QSize(476, 390));
    EXPECT_EQ(w("Panel5")->pos(), QPoint(0, 0));
    EXPECT_EQ(project.playingFlag, 1);
    EXPECT_EQ(player.fileName(), project.form7.suiListView4.caption(0));
    EXPECT_TRUE(player.isPlaying());

    ASSERT_TRUE(WaitFor([&] { return movie().frameNum() >= 30; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return timeText().startsWith(QStringLiteral("00:01     00:05")); }, 3000))
        << timeText().toStdString();
    // The lyric line is the one of the song's current frame.
    auto expectedLine = [&] {
        const TimedLyrics& lyrics = project.form12.timedLines;
        const int k = CurrentLyricLine(lyrics, AlbumFrameTime(player.position()));
        return k >= 0 ? lyrics.lines.at(k).text : QStringLiteral("?");
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            const QString line = movie().getVariable(QStringLiteral("LRC_geci"));
            return line.startsWith(QStringLiteral("line ")) && line == expectedLine();
        },
        3000))
        << movie().getVariable(QStringLiteral("LRC_geci")).toStdString();
    // Default placement: centred on the 352-pixel stage at y 250.
    const int width = movie().getVariable(QStringLiteral("tt2")).toInt();
    EXPECT_EQ(movie().getVariable(QStringLiteral("LRC_x")).toInt(), (352 - width) / 2);
    EXPECT_EQ(movie().getVariable(QStringLiteral("LRC_y")), QStringLiteral("250"));

    stop();
    expectIdle();
    EXPECT_EQ(timeText(), idle);
    EXPECT_FALSE(movie().isPlaying());
}

TEST_F(AlbumPreviewWindowTest, ShortMovieEndsByItself) {
    makeAlbum(20, 3);
    play();
    ASSERT_TRUE(w("Panel5")->isVisible());
    ASSERT_TRUE(WaitFor([&] { return !w("Panel5")->isVisible(); }, 5000));
    expectIdle();
    EXPECT_EQ(timeText(), QStringLiteral("00:00     00:00")); // 20 frames are under a second
}

TEST_F(AlbumPreviewWindowTest, StartErrorsShowTheirMessageAndGiveTheControlsBack) {
    makeAlbum(50, 3);
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* text;
    } cases[] = {
        {"lyric file gone", [&] { QFile::remove(project.form8.suiListView4.caption(0)); },
         "歌词文件无法读取"},
        {"song unreadable", [&] { WriteText(project.form7.suiListView4.caption(0), "not a song"); },
         "音乐文件无法打开"},
        {"package gone", [&] { QFile::remove(project.moban_suiListView.subItem(0, 8)); }, "模板文件无法读取"},
    };
    for (const Case& c : cases) {
        c.spoil();
        dialogs.messages.clear();
        play();
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("播放"));
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromUtf8(c.text)))
            << c.what << ": " << dialogs.messages[0].text.toStdString();
        expectIdle();
    }
}

TEST_F(AlbumPreviewWindowTest, OtherMovieSizesFitInsideTheFrame) {
    TinyTemplate t;
    t.frames = 100;
    t.width = 640;
    t.height = 480;
    addTemplate(t);
    addPhotos(1);
    play();
    ASSERT_TRUE(dialogs.messages.isEmpty());
    const QRect control(w("Panel5")->pos(), w("xiao_guo_Flash")->size());
    EXPECT_EQ(control.size(), QSize(476, 357));
    EXPECT_TRUE(QRect(0, 0, 476, 389).contains(control));
    // Drawn at the movie's own size and scaled down smoothly.
    EXPECT_EQ(movie().size(), QSize(640, 480));
    stop();
}

// A vertical template shows whole in the middle of the preview frame, drawn at the size shown.
TEST_F(AlbumPreviewWindowTest, AVerticalMovieShowsWholeInTheMiddle) {
    TinyTemplate t;
    t.frames = 100;
    t.width = 1080;
    t.height = 1920;
    addTemplate(t);
    addPhotos(1);
    play();
    ASSERT_TRUE(dialogs.messages.isEmpty());
    const QSize shown = QSize(1080, 1920).scaled(QSize(476, 389), Qt::KeepAspectRatio);
    EXPECT_EQ(w("xiao_guo_Flash")->size(), shown);
    EXPECT_EQ(w("Panel5")->pos(), QPoint((476 - shown.width()) / 2, (389 - shown.height()) / 2));
    EXPECT_EQ(movie().size(), shown);
    stop();
}

// Templates that ask the drawing for far more than a stage shows: each is refused at import with
// its reason, or plays to its end; the program lives on either way and no refused picture shows.
TEST_F(AlbumPreviewWindowTest, HostileTemplatesAreRefusedOrPlayedToTheEnd) {
    addPhotos(1);
    for (const HostileMovie& hostile : HostileMovies(12)) {
        SCOPED_TRACE(hostile.name.toStdString());
        const QString package = HostilePackage(work.path(), hostile, 12);
        ASSERT_FALSE(package.isEmpty());
        host.messages.clear();
        dialogs.messages.clear();
        const TemplateImportResult imported =
            ImportTemplates(project, {package}, host, [this] { AssignAndFitPhotos(project, host); });
        form1()->RefreshSummaryLists();
        if (!hostile.refusal.isEmpty()) {
            EXPECT_EQ(imported.imported, 0);
            ASSERT_EQ(imported.errors.size(), 1);
            EXPECT_TRUE(imported.errors[0].detail.contains(hostile.refusal))
                << imported.errors[0].detail.toStdString();
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_EQ(project.templateCount, 0);
            continue;
        }
        ASSERT_EQ(project.templateCount, 1);
        bool red = false;
        const auto watch = QObject::connect(&movie(), &MoviePlayer::frameChanged, [&] {
            const QImage shown = movie().currentImage();
            for (int y = 0; y < shown.height() && !red; y += 4)
                for (int x = 0; x < shown.width() && !red; x += 4)
                    red = qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 60 &&
                          qBlue(shown.pixel(x, y)) < 60;
        });
        play();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(WaitFor([&] { return !w("Panel5")->isVisible(); }, 60000));
        QObject::disconnect(watch);
        expectIdle();
        EXPECT_FALSE(red);
        // The next movie takes this one's place.
        RemoveTemplate(project, 1, host);
        FinishTemplateRemoval(project, 1);
        form1()->RefreshSummaryLists();
    }
}

} // namespace
} // namespace lumivex::test

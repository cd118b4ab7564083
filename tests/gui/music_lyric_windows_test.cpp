// The music window, the lyric window and the lyric preview driven as a user drives them, with
// songs and LRC files made here; the saved lyric placement checked in a rendered frame.
#include "lyrics/lyric_import_window.h"
#include "lyrics/lyric_preview_window.h"
#include "lyrics/lyric_window.h"
#include "model/table_columns.h"
#include "music/mp3_analysis_window.h"
#include "music/music_window.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/movie_player.h"
#include "render/render_job.h"
#include "render_fixtures.h"
#include "shell_fixture.h"
#include "support/media_tools.h"
#include "support/recording_job_host.h"
#include "templates/template_import.h"
#include "uikit/table_list_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>

namespace lumivex::test {
namespace {

// Element 0 of a row is its caption and element i + 1 its sub-item i, so sub-item 8 in the checks
// below is element 9 of the list.
QStringList Row(const TextTable& t, int r) {
    return t.row(r);
}

// Refreshes first, because rows added to the table since the last refresh may have no item in the
// view yet. Rows count from 0. A failed ASSERT leaves only this helper, and the calling test goes
// on.
void SelectRow(TableListView* view, int row) {
    ASSERT_NE(view, nullptr);
    view->refresh();
    ASSERT_LT(row, view->topLevelItemCount());
    view->setCurrentItem(view->topLevelItem(row));
}

// Saves a picture of a window when LUMIVEX_SCREENSHOTS names a folder (docs pictures under Xvfb).
void Screenshot(QWidget* window, const char* name) {
    // Unset and empty are treated alike, so an ordinary run returns here without waiting or
    // writing a file.
    const QString dir = qEnvironmentVariable("LUMIVEX_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    // Lets pending layout and painting finish before the window is grabbed.
    QTest::qWait(300);
    window->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name));
}

// Starts each test with the main window shown. The three form pointers are borrowed from windows
// and must not be deleted here.
class MusicLyricWindowsTest : public ShellFixture {
  protected:
    void SetUp() override {
        // Has to come first: the windows exist only after this call, and the pointers below are
        // taken from them.
        showMainWithoutIntro();
        form7 = windows->form7;
        form8 = windows->form8;
        form12 = windows->form12;
    }
    QString path(const QString& name) const { return work.path() + QLatin1Char('/') + name; }
    // An MP3 of `seconds` at 44.1 kHz.
    QString song(const QString& name, double seconds) {
        const QString file = path(name);
        // The length is given in samples, so 4.0 seconds become 176400. The VBR encoder makes the
        // import work out the length of a file whose bit rate varies.
        MakeTone(file, {.samples = qint64(seconds * 44100), .channels = 1, .encoder = kVbrMp3});
        return file;
    }
    // Takes raw bytes, not a QString, so a test decides the encoding of the lyric file itself.
    QString lrc(const QString& name, const QByteArray& bytes) {
        return TempDrive::writeFile(path(name), bytes);
    }
    void addSongs(const QStringList& files) {
        // The files have to be set before the click, which opens the file dialog and takes this
        // answer. Callers read the tables straight after, so the import must be complete when
        // Click returns.
        dialogs.openAnswer = files;
        Click(Find(form7, "suiButton1"));
    }
    void addLyrics(const QStringList& files) {
        dialogs.openAnswer = files;
        Click(Find(form8, "suiButton1"));
    }
    // Fills the project's songs and lyrics in use through the two windows.
    void addThroughWindows(const QStringList& songs, const QStringList& lyrics) {
        // WhileModal runs its second callback while the window opened by the first is up, and that
        // window is closed again when it returns. The songs window is therefore gone before the
        // lyric window opens.
        WhileModal([this] { form1()->suiButton4Click(); }, [&] { addSongs(songs); });
        WhileModal([this] { form1()->suiButton5Click(); }, [&] { addLyrics(lyrics); });
    }

    // Removes the songs, lyrics and rendered album made inside it when the test object is
    // destroyed.
    QTemporaryDir work;
    TForm7* form7 = nullptr;
    TForm8* form8 = nullptr;
    TForm12* form12 = nullptr;
};

TEST_F(MusicLyricWindowsTest, SongsAreMeasuredNumberedPlayedDeletedAndSummarised) {
    // The fractions show that lengths are cut to whole seconds in the list: 2.6 appears as 2 and
    // 1.3 as 1. The Chinese file name also takes the import through a path that is not ASCII.
    const QString a = song(QStringLiteral("歌一.mp3"), 2.6);
    const QString b = song(QStringLiteral("b.mp3"), 1.3);
    const QString gone = song(QStringLiteral("gone.mp3"), 1.0);
    // A reference to the live tables, so the checks below see each change without fetching them
    // again.
    const Project::MediaWindow& w = project.form7;

    WhileModal(
        [this] { form1()->suiButton4Click(); },
        [&] {
            // A failed ASSERT in here leaves only the callback; WhileModal still closes the
            // window, and the checks after it still run.
            ASSERT_TRUE(form7->isVisible());
            // Three adds (the same file twice) give 1, 2, 3, each with its own running number.
            addSongs({a});
            addSongs({b});
            addSongs({a});
            ASSERT_EQ(w.suiListView2.count(), 3);
            EXPECT_EQ(Row(w.suiListView2, 0), (QStringList{"1", "歌一", "MP3", "2"}));
            EXPECT_EQ(Row(w.suiListView2, 1), (QStringList{"2", "b", "MP3", "1"}));
            // The detail row starts with the full path and the number of the visible row, and ends
            // with the exact length of 2600 milliseconds, which the visible list cuts to 2
            // seconds.
            EXPECT_EQ(Row(w.suiListView4, 0), (QStringList{a, "1", "2", "0", "0", "2", "2600"}));
            // The same file again has its own row under number 3; a path already in the list is
            // not rejected.
            EXPECT_EQ(Row(w.suiListView4, 2), (QStringList{a, "3", "2", "0", "0", "2", "2600"}));
            auto* view = Find<TableListView>(form7, "suiListView2");
            view->refresh();
            EXPECT_EQ(view->topLevelItemCount(), 3);

            // Deleting the second leaves 1, 3; the next song gets 3 again.
            SelectRow(view, 1);
            Click(Find(form7, "suiButton5"));
            // The new number fits the row count plus one, not the highest number plus one: two
            // rows are left, so it is 3 although a 3 is already there. Numbers can therefore
            // repeat and cannot serve as keys.
            addSongs({b});
            QStringList numbers;
            for (int r = 0; r < w.suiListView2.count(); ++r)
                numbers << w.suiListView2.caption(r);
            EXPECT_EQ(numbers, (QStringList{"1", "3", "3"}));
            // The detail table must lose and gain rows together with the visible one, because row
            // i of both describes the same song.
            EXPECT_EQ(w.suiListView4.caption(2), b);

            // Play: the list buttons lock, the clock runs, Stop returns to idle.
            SelectRow(view, 0);
            Click(Find(form7, "suiButton8"));
            for (const char* name : {"suiButton1", "suiButton5", "suiButton6", "suiButton7"})
                EXPECT_FALSE(Find(form7, name)->isEnabled()) << name;
            auto* now = Find<QLineEdit>(form7, "suiEdit1");
            auto* total = Find<QLineEdit>(form7, "suiEdit2");
            // Waits on the displayed text, not for a fixed time, as playback may start late. The
            // song is long enough for the clock to reach one second before it ends.
            EXPECT_TRUE(WaitFor([&] { return now->text() == QLatin1String("00:01"); }, 8000))
                << now->text().toStdString();
            // The total is the listed whole-second length, 2 for a song of 2.6 seconds.
            EXPECT_EQ(total->text(), QStringLiteral("00:02"));
            Screenshot(form7, "music_window.png");
            Click(Find(form7, "suiButton10"));
            EXPECT_EQ(now->text(), QStringLiteral("00:00"));
            EXPECT_EQ(total->text(), QStringLiteral("00:00"));
            EXPECT_FALSE(player.isPlaying());
            for (const char* name : {"suiButton1", "suiButton5", "suiButton6", "suiButton7"})
                EXPECT_TRUE(Find(form7, name)->isEnabled()) << name;

            // A file that is no song: its error in Chinese naming the file, nothing appended,
            // and the analysis window closes itself after the message.
            const QString bad = TempDrive::writeFile(path(QStringLiteral("bad.mp3")), "not a song");
            // Remembered so that exactly one new message can be demanded, whatever the earlier
            // steps recorded.
            const int messagesBefore = dialogs.messages.size();
            bool closedItself = false;
            // Queued before the import because addSongs does not return while the analysis window
            // is up; the callback runs inside that wait. If the window fails to close itself, the
            // callback closes it, so the test fails and does not hang.
            QTimer::singleShot(0, [&] {
                WaitFor([&] { return dialogs.messages.size() > messagesBefore; });
                closedItself = WaitFor([&] { return !windows->form10->isVisible(); }, 3000);
                if (windows->form10->isVisible())
                    windows->form10->close();
            });
            addSongs({bad});
            EXPECT_TRUE(closedItself);
            EXPECT_FALSE(windows->form10->isVisible());
            ASSERT_EQ(dialogs.messages.size(), messagesBefore + 1);
            EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("导入音乐"));
            const QString badText = dialogs.messages.back().text;
            EXPECT_TRUE(badText.contains(bad)) << badText.toStdString();
            // No English system text inside the Chinese message.
            EXPECT_FALSE(badText.contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,} [A-Za-z]{3,}"))))
                << badText.toStdString();
            EXPECT_EQ(w.suiListView2.count(), 3);
            // Four rows here against three in use: the four successful imports all stay in this
            // table, the deletion took a row only from the songs in use, and the bad file reached
            // neither.
            EXPECT_EQ(w.suiListView1.count(), 4);

            // A song whose file went away: its error, and the window stays usable.
            addSongs({gone});
            ASSERT_EQ(w.suiListView2.count(), 4);
            // Deleted after the import, so the row is valid and the failure comes only when Play
            // tries to open the file.
            ASSERT_TRUE(QFile::remove(gone));
            SelectRow(view, 3);
            const int before = dialogs.messages.size();
            Click(Find(form7, "suiButton8"));
            ASSERT_EQ(dialogs.messages.size(), before + 1);
            EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("播放音乐"));
            EXPECT_FALSE(dialogs.messages.back().text.isEmpty());
            for (const char* name : {"suiButton1", "suiButton5", "suiButton6", "suiButton7"})
                EXPECT_TRUE(Find(form7, name)->isEnabled()) << name;
            // A failed start must leave nothing half running: no clock timer and no file held by
            // the player.
            EXPECT_FALSE(Find<QTimer>(form7, "Timer1")->isActive());
            EXPECT_TRUE(player.fileName().isEmpty());
            // Takes the dead row out again, so that the summary checked after closing has three
            // songs.
            SelectRow(view, 3);
            Click(Find(form7, "suiButton5"));

            // Closing while a song plays stops it and resets the clock.
            SelectRow(view, 1);
            Click(Find(form7, "suiButton8"));
            // The callback ends with the song still playing on purpose: WhileModal closes the
            // window next, and the checks after it expect a stopped player and a reset clock.
            EXPECT_TRUE(WaitFor([&] { return player.isPlaying(); }));
        });
    EXPECT_FALSE(form7->isVisible());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(Find<QLineEdit>(form7, "suiEdit1")->text(), QStringLiteral("00:00"));

    // The main window's music summary: name and type of every song in use, in order.
    const TextTable& summary = project.form1.suiListView3;
    // The rows left are the first song twice and then b, since one b was deleted and the vanished
    // file was added and removed again.
    ASSERT_EQ(summary.count(), 3);
    EXPECT_EQ(Row(summary, 0), (QStringList{"歌一", "MP3"}));
    EXPECT_EQ(Row(summary, 2), (QStringList{"b", "MP3"}));
    // No refresh is requested here, so closing the music window must itself bring the main
    // window's list up to date.
    EXPECT_EQ(Find<TableListView>(form1(), "suiListView3")->topLevelItemCount(), 3);

    // "全部删除" empties the songs in use.
    WhileModal([this] { form1()->suiButton4Click(); }, [&] { Click(Find(form7, "suiButton6")); });
    EXPECT_EQ(w.suiListView2.count(), 0);
    EXPECT_EQ(w.suiListView4.count(), 0);
    // Emptying the songs has to reach the summary too, or the main window would go on listing
    // songs no longer in use.
    EXPECT_EQ(project.form1.suiListView3.count(), 0);
}

TEST_F(MusicLyricWindowsTest, LyricFilesAreListedWithTheirPlacementAndSummarised) {
    const QString one = lrc(QStringLiteral("one.lrc"), "[00:01.00]one\n");
    // The extension in capitals must be accepted and give the same LRC type as a lower-case one.
    const QString two = lrc(QStringLiteral("第二.LRC"), "[00:01.00]two\n");
    const Project::MediaWindow& w = project.form8;

    WhileModal([this] { form1()->suiButton5Click(); },
               [&] {
                   // Nothing to preview yet: the message, and no preview window.
                   for (const char* button : {"suiButton8", "suiButton10"}) {
                       // Taken anew for each button, so each of the two must raise its own single
                       // message.
                       const int before = dialogs.messages.size();
                       Click(Find(form8, button));
                       ASSERT_EQ(dialogs.messages.size(), before + 1);
                       EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("预览歌词"));
                       EXPECT_EQ(dialogs.messages.back().text,
                                 QStringLiteral("(使用LRC歌词)列表中没有找到歌词"));
                       EXPECT_FALSE(form12->isVisible());
                   }
                   // An empty answer stands for a cancelled file dialog, which must add no row.
                   dialogs.openAnswer.clear();
                   Click(Find(form8, "suiButton1")); // cancelled
                   EXPECT_EQ(w.suiListView2.count(), 0);

                   addLyrics({one, two});
                   ASSERT_EQ(w.suiListView2.count(), 2);
                   EXPECT_EQ(Row(w.suiListView2, 0), (QStringList{"1", "one", "LRC"}));
                   EXPECT_EQ(Row(w.suiListView2, 1), (QStringList{"2", "第二", "LRC"}));
                   // The last five values are the placement a new lyric starts with: 2 for
                   // centred, size 20, white, 5 for the distance from the side and 250 for y.
                   // There are no karaoke values yet; saving in the preview adds them.
                   EXPECT_EQ(Row(w.suiListView4, 1),
                             (QStringList{two, "2", "2", "0", "0", "2", "20", "0xFFFFFF", "5", "250"}));
                   addLyrics({one});
                   // Row 1 is the second file. Removing it leaves the first file twice, under
                   // numbers 1 and 3, because rows keep their numbers when one before them goes.
                   SelectRow(Find<TableListView>(form8, "suiListView2"), 1);
                   Click(Find(form8, "suiButton5"));
                   ASSERT_EQ(w.suiListView2.count(), 2);
                   EXPECT_EQ(w.suiListView2.caption(1), QStringLiteral("3"));
                   EXPECT_EQ(w.suiListView4.caption(1), one);
                   // The number must agree in both tables after the deletion, which shows that the
                   // same row was taken from each.
                   EXPECT_EQ(w.suiListView4.subItem(1, 0), QStringLiteral("3"));
               });
    const TextTable& summary = project.form1.suiListView4;
    // Both remaining rows are the same file and both are listed; the summary does not merge
    // duplicates.
    ASSERT_EQ(summary.count(), 2);
    EXPECT_EQ(Row(summary, 0), (QStringList{"one", "LRC"}));
    EXPECT_EQ(Row(summary, 1), (QStringList{"one", "LRC"}));
    EXPECT_EQ(Find<TableListView>(form1(), "suiListView4")->topLevelItemCount(), 2);

    WhileModal([this] { form1()->suiButton5Click(); }, [&] { Click(Find(form8, "suiButton6")); });
    EXPECT_EQ(w.suiListView4.count(), 0);
    EXPECT_EQ(project.form1.suiListView4.count(), 0);
}

// Red pixels of a frame, as a box in stage pixels.
QRect RedBox(const QImage& frame) {
    // Starts as a null rectangle. Uniting that with the first red pixel gives just this pixel, so
    // the box grows from real hits and stays empty when there are none.
    QRect box;
    // The stage is 352 by 288 whatever the video size. In a frame 704 wide sx is 2, so pixel 120
    // counts as stage x 60.
    const double sx = frame.width() / 352.0, sy = frame.height() / 288.0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            // The limits are loose because video compression and smoothed glyph edges shift pure
            // red.
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                box |= QRect(int(x / sx), int(y / sy), 1, 1);
        }
    return box;
}

TEST_F(MusicLyricWindowsTest, PreviewShowsTheCurrentLineAndThePanelPlacesAndSavesIt) {
    const QString tune = song(QStringLiteral("tune.mp3"), 4.0);
    // GBK text, as legacy LRC files are written: 你好世界 at 1 s, 再见 at 3 s.
    const QString words = lrc(QStringLiteral("words.lrc"),
                              "[ti:\xB8\xE8\xB4\xCA]\r\n[00:01.00]\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7\r\n"
                              "[00:03.00]\xD4\xD9\xBC\xFB\r\n");
    // This lyric and the next song exist only to be listed; their files are deleted after the
    // import so that opening them in the preview fails.
    const QString missing = lrc(QStringLiteral("missing.lrc"), "[00:01.00]x\n");
    const QString gone = song(QStringLiteral("gone.mp3"), 1.0);
    // The order matters below: index 0 is the working file and index 1 the deleted one, in both
    // lists.
    addThroughWindows({tune, gone}, {words, missing});
    ASSERT_TRUE(QFile::remove(missing));
    ASSERT_TRUE(QFile::remove(gone));
    MoviePlayer& stage = form12->movie();
    // Reads back the values the window has handed to the movie, so the checks cover what is drawn
    // and not only what the controls show.
    auto var = [&](const char* name) { return stage.getVariable(QString::fromLatin1(name)); };

    WhileModal(
        [this] { form1()->suiButton5Click(); },
        [&] {
            // A modal window inside another: the lyric window stays open underneath while the
            // preview is driven, and the preview is closed when this inner call returns.
            WhileModal(
                [&] { Click(Find(form8, "suiButton10")); },
                [&] {
                    ASSERT_TRUE(form12->isVisible());
                    auto* songs = Find<QComboBox>(form12, "suiComboBox1");
                    auto* lyrics = Find<QComboBox>(form12, "suiComboBox2");
                    auto* panel = Find(form12, "Panel_tiaozheng");
                    EXPECT_EQ(songs->count(), 2);
                    EXPECT_EQ(lyrics->count(), 2);
                    // Nothing is preselected, so Play cannot start until the user has chosen both
                    // files.
                    EXPECT_EQ(songs->currentIndex(), -1);
                    EXPECT_FALSE(panel->isEnabled());
                    EXPECT_EQ(stage.movie(), drive.dataRoot() + QStringLiteral("vardex/vaxo/l_s_2/l_s9.dll"));

                    // Both choices are needed.
                    Click(Find(form12, "suiButton6"));
                    // The click above had neither file and complained about the song; with a song
                    // chosen, the next click gets as far as the lyric check.
                    songs->setCurrentIndex(0);
                    Click(Find(form12, "suiButton6"));
                    ASSERT_GE(dialogs.messages.size(), 2);
                    EXPECT_EQ(dialogs.messages.at(dialogs.messages.size() - 2).text,
                              QStringLiteral("音乐文件不能为空"));
                    EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("选择 LRC 歌词文件"));
                    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("LRC 歌词文件不能为空"));
                    EXPECT_FALSE(Find<QTimer>(form12, "Timer1")->isActive());

                    // A lyric file that cannot be read, then a song that cannot be opened: the error, and
                    // idle.
                    const std::pair<int, int> broken[] = {{0, 1}, {1, 0}};
                    // Each pass pairs one working file with one deleted file, so the two causes of
                    // failure are tested separately.
                    for (const auto& [songIndex, lyricIndex] : broken) {
                        songs->setCurrentIndex(songIndex);
                        lyrics->setCurrentIndex(lyricIndex);
                        const int before = dialogs.messages.size();
                        Click(Find(form12, "suiButton6"));
                        ASSERT_EQ(dialogs.messages.size(), before + 1) << songIndex;
                        EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("播放歌词"));
                        // The selection must be usable again after the error, or the user could
                        // not choose another file.
                        EXPECT_TRUE(songs->isEnabled());
                        EXPECT_TRUE(lyrics->isEnabled());
                        EXPECT_FALSE(panel->isEnabled());
                        EXPECT_FALSE(Find<QTimer>(form12, "Timer1")->isActive());
                        EXPECT_FALSE(player.isPlaying());
                        EXPECT_TRUE(player.fileName().isEmpty());
                    }

                    // The song with the GBK lyric: the line of the current second, centred.
                    songs->setCurrentIndex(0);
                    lyrics->setCurrentIndex(0);
                    Click(Find(form12, "suiButton6"));
                    // The choices lock while playing and the panel unlocks, the reverse of the
                    // idle state.
                    EXPECT_FALSE(songs->isEnabled());
                    EXPECT_TRUE(panel->isEnabled());
                    // The file holds GBK bytes, so finding these characters proves that the text
                    // was decoded before it reached the movie.
                    ASSERT_TRUE(WaitFor([&] { return var("LRC_geci") == QStringLiteral("你好世界"); }, 8000));
                    // tt2 is the width of the drawn line as the movie reports it. It depends on
                    // the font, so the expected positions are computed from it and not written as
                    // fixed numbers.
                    const int width = var("tt2").toInt();
                    EXPECT_GT(width, 40);
                    EXPECT_EQ(var("LRC_x"), QString::number((352 - width) / 2));
                    EXPECT_EQ(var("LRC_y"), QStringLiteral("250"));
                    EXPECT_EQ(var("LRC_gecidaxiao"), QStringLiteral("20"));
                    // Colours reach the movie as decimal text; 16777215 is 0xFFFFFF.
                    EXPECT_EQ(var("LRC_geciyanse"), QStringLiteral("16777215"));
                    // The panel shows the stored values.
                    EXPECT_TRUE(Find<QAbstractButton>(form12, "suiRadioButton2")->isChecked());
                    EXPECT_TRUE(Find<QAbstractButton>(form12, "suiRadioButton8")->isChecked());
                    EXPECT_TRUE(Find<QAbstractButton>(form12, "suiRadioButton9")->isChecked());
                    EXPECT_EQ(Find<QSlider>(form12, "suiTrackBar3")->value(), 20);
                    EXPECT_EQ(Find<QSlider>(form12, "suiTrackBar1")->value(), 5);
                    EXPECT_EQ(Find<QSlider>(form12, "suiTrackBar2")->value(), 250);

                    // Every control changes the line at once.
                    Find<QSlider>(form12, "suiTrackBar3")->setValue(40);
                    EXPECT_EQ(var("LRC_gecidaxiao"), QStringLiteral("40"));
                    // A larger size makes the line wider, so x has to be worked out again from the
                    // new width or the line would drift off centre.
                    EXPECT_GT(var("tt2").toInt(), width);
                    EXPECT_EQ(var("LRC_x"), QString::number((352 - var("tt2").toInt()) / 2));
                    // This button goes with size 20, so a slider value that does not match must
                    // uncheck it.
                    EXPECT_FALSE(Find<QAbstractButton>(form12, "suiRadioButton8")->isChecked());
                    Click(Find(form12, "suiRadioButton3"));
                    EXPECT_EQ(var("LRC_x"), QString::number(352 - var("tt2").toInt() - 5));
                    Click(Find(form12, "suiRadioButton10"));
                    EXPECT_EQ(var("LRC_geciyanse"), QString::number(0xFF0000));
                    Find<QSlider>(form12, "suiTrackBar2")->setValue(100);
                    EXPECT_EQ(var("LRC_y"), QStringLiteral("100"));
                    Find<QSlider>(form12, "suiTrackBar1")->setValue(60);
                    // Moving this slider also leaves right alignment: x becomes the slider's value
                    // itself, and suiRadioButton1 takes over. The saved row below therefore starts
                    // with 1.
                    EXPECT_EQ(var("LRC_x"), QStringLiteral("60"));
                    EXPECT_TRUE(Find<QAbstractButton>(form12, "suiRadioButton1")->isChecked());
                    // Karaoke, off at first: the sung part of the line in the highlight colour.
                    auto* karaoke = Find<QCheckBox>(form12, "suiCheckBox1");
                    auto* highlight = Find<QComboBox>(form12, "suiComboBox3");
                    EXPECT_EQ(karaoke->accessibleName(), QStringLiteral("卡拉OK效果"));
                    EXPECT_FALSE(karaoke->isChecked());
                    EXPECT_EQ(highlight->currentText(), QStringLiteral("高亮颜色：黄色"));
                    EXPECT_TRUE(var("LRC_jindu").isEmpty());
                    Click(karaoke);
                    highlight->setCurrentIndex(highlight->findText(QStringLiteral("高亮颜色：青色")));
                    // The progress value is empty while karaoke is off and rises above 0 as the
                    // line is sung, so the test waits for playback to advance.
                    ASSERT_TRUE(WaitFor([&] { return var("LRC_jindu").toDouble() > 0; }, 3000));
                    EXPECT_EQ(var("LRC_gaoliang"), QString::number(0x00FFFF));
                    Screenshot(form12, "lyric_preview.png");

                    Click(Find(form12, "suiButton4"));
                    EXPECT_EQ(dialogs.messages.back().caption + "|" + dialogs.messages.back().text,
                              QStringLiteral("保存设置|歌词的显示设置已保存。"));
                    // mid(5) skips the path and the four values after it. What remains is
                    // alignment, size, colour, side distance, y, the karaoke switch and the
                    // highlight colour.
                    EXPECT_EQ(project.form8.suiListView4.row(0).mid(5),
                              (QStringList{"1", "40", "0xFF0000", "60", "100", "1", "0x00FFFF"}));
                    // The second lyric was not being shown, so saving must leave its row as
                    // imported, without the two karaoke values.
                    EXPECT_EQ(project.form8.suiListView4.row(1).mid(5),
                              (QStringList{"2", "20", "0xFFFFFF", "5", "250"}));

                    Click(Find(form12, "suiButton7"));
                    // Stopping clears the line from the stage, so no stale text remains while the
                    // panel is locked.
                    EXPECT_TRUE(var("LRC_geci").isEmpty());
                    EXPECT_TRUE(songs->isEnabled());
                    EXPECT_FALSE(panel->isEnabled());
                    EXPECT_FALSE(player.isPlaying());

                    // Playing again shows the saved values on the panel.
                    Click(Find(form12, "suiButton6"));
                    // Saving replaced the imported values, so the panel must now load alignment 1
                    // and not the 2 it showed on the first run.
                    EXPECT_TRUE(Find<QAbstractButton>(form12, "suiRadioButton1")->isChecked());
                    EXPECT_TRUE(Find<QAbstractButton>(form12, "suiRadioButton10")->isChecked());
                    EXPECT_EQ(Find<QSlider>(form12, "suiTrackBar3")->value(), 40);
                    EXPECT_FALSE(Find<QAbstractButton>(form12, "suiRadioButton5")->isChecked());
                    EXPECT_EQ(Find<QSlider>(form12, "suiTrackBar2")->value(), 100);
                    EXPECT_TRUE(karaoke->isChecked());
                    EXPECT_EQ(highlight->currentText(), QStringLiteral("高亮颜色：青色"));
                    // Off again and saved: the line is one colour for the render below.
                    Click(karaoke);
                    ASSERT_TRUE(WaitFor([&] { return var("LRC_jindu").isEmpty(); }, 3000));
                    // Saved as well as switched off, because the render reads the stored row; a
                    // cyan part of the line would be missing from the red box measured there.
                    Click(Find(form12, "suiButton4"));
                    EXPECT_EQ(project.form8.suiListView4.subItem(0, MediaFileColumn::PlacementKaraoke),
                              QStringLiteral("0"));

                    // A change left unsaved: stopping asks; "不保存" keeps the stored values, "保存"
                    // stores the new ones.
                    for (const int answer : {2, 1}) {
                        const int asked = dialogs.messages.size();
                        Click(Find(form12, "suiButton6"));
                        // 120 differs from the stored 100, which is what makes stopping ask. Not
                        // saving comes first in the loop, so the stored value is still 100 in the
                        // second pass and the same move counts as a change again.
                        Find<QSlider>(form12, "suiTrackBar2")->setValue(120);
                        // Set before the stop click, which raises the question at once; 1 picks 保存
                        // and 2 picks 不保存.
                        dialogs.answer = [answer](const RecordingDialogs::Message&) { return answer; };
                        Click(Find(form12, "suiButton7"));
                        ASSERT_EQ(dialogs.messages.size(), asked + 1) << answer;
                        EXPECT_EQ(dialogs.messages.back().text,
                                  QStringLiteral("歌词的显示设置已改动,还没有保存。是否保存?"));
                        EXPECT_EQ(dialogs.messages.back().buttons, (QStringList{"保存", "不保存"}));
                        // Sub-item 8 is y. It must stay at 100 after the refusal and become 120
                        // only after saving.
                        EXPECT_EQ(project.form8.suiListView4.subItem(0, 8),
                                  answer == 1 ? QStringLiteral("120") : QStringLiteral("100"));
                    }
                    // An empty function returns the dialogs to their default reply; the check
                    // after closing shows that this reply saves.
                    dialogs.answer = {};
                    // Leaving the window asks too: back to y 100, saved.
                    Click(Find(form12, "suiButton6"));
                    // The last pass stored 120, so 100 is an unsaved change. The callback ends
                    // here, and WhileModal closing the window raises the question.
                    Find<QSlider>(form12, "suiTrackBar2")->setValue(100);
                });
            EXPECT_EQ(dialogs.messages.back().text,
                      QStringLiteral("歌词的显示设置已改动,还没有保存。是否保存?"));
            EXPECT_EQ(project.form8.suiListView4.subItem(0, 8), QStringLiteral("100"));
            // Closing the preview ended it.
            EXPECT_FALSE(form12->isVisible());
            EXPECT_FALSE(player.isPlaying());
            EXPECT_TRUE(var("LRC_geci").isEmpty());
            EXPECT_TRUE(Find(form12, "suiComboBox1")->isEnabled());
        });

    // A tiny render afterwards draws the line where it was saved: red, from x 60, y 100 on.
    project.form7.suiListView2.setSelected(1); // the song that went away
    // Index 1 is the song whose file was deleted; it is taken out of use before the render, which
    // needs songs it can read.
    project.form7.removeSelectedInUse();
    RecordingJobHost host;
    TinyTemplate t;
    t.frames = 60;
    // Black here and a green photo below leave the lyric as the only red in the picture, which
    // RedBox relies on.
    t.background = QColor(0, 0, 0);
    // The template goes in before the photo. The callback refits photos after an import and holds
    // host by reference, so host has to live through the call.
    ImportTemplates(project, {MakeTemplatePackage(work.path(), t)}, host,
                    [this, &host] { AssignAndFitPhotos(project, host); });
    ImportPhotos(project, {MakePhoto(path(QStringLiteral("p.jpg")), 320, 240, QColor(40, 200, 40))}, host);
    RenderJob job(project, host);
    // The path is given without an extension, so the finished file is taken from the result and
    // not from this name.
    const RenderJob::Result r = job.run(QStringLiteral("AVI"), path(QStringLiteral("album")));
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    // Frame 12 has to fall before the first line at 1 second and frame 40 after it; both lie
    // within the 60 frames of the template.
    const QList<QImage> frames = ExtractFrames(r.outputPath, {12, 40});
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(RedBox(frames[0]).isEmpty()); // second 0: no line yet
    const QRect box = RedBox(frames[1]);
    ASSERT_FALSE(box.isEmpty());
    // The tolerance covers the blank space beside the first glyph and the blur of scaling and
    // compression.
    EXPECT_NEAR(box.left(), 60, 4);
    EXPECT_GE(box.top(), 98);
    // y is the top of the line, so its pixels must lie below 100; the extra 60 leaves room for a
    // 40 pixel font's full height.
    EXPECT_LE(box.bottom(), 100 + 60); // a 40-pixel line
}

} // namespace
} // namespace lumivex::test

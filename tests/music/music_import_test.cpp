/*
 * Imports audio files generated for the run and checks the rows, numbers and lengths they leave in
 * form7. An import fills the candidate lists suiListView1 and suiListView3. AddMusic also puts the
 * song into use in suiListView2 and suiListView4, whose rows belong together by index. The tones
 * are generated once for the suite, and a test that needs other file names works on copies.
 */
#include "model/project.h"
#include "music/music_import.h"
#include "music/music_selection.h"
#include "platform/music_player.h"
#include "support/media_tools.h"
#include "support/recording_job_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

class MusicImport : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Held by pointer so that the folder lives from here until TearDownTestSuite and is shared
        // by the tests of the suite.
        dir = new QTemporaryDir;
        // 59.999 s and 0.5 s (exact sample counts at 44.1 kHz).
        MakeTone(dir->filePath(QStringLiteral("long.mp3")),
                 {.samples = 2645956, .channels = 1, .encoder = kVbrMp3});
        MakeTone(dir->filePath(QStringLiteral("half.mp3")),
                 {.samples = 22050, .channels = 1, .encoder = kVbrMp3});
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // A copy of a fixture under another name.
    static QString copy(const char* fixture, const QString& name) {
        const QString target = dir->filePath(QStringLiteral("named/") + name);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so a target left by an earlier call has to go first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(dir->filePath(QString::fromUtf8(fixture)), target));
        return target;
    }
    static QString path(const char* name) { return dir->filePath(QString::fromUtf8(name)); }
    static QTemporaryDir* dir;
};
QTemporaryDir* MusicImport::dir = nullptr;

QStringList Row(const TextTable& t, int r) {
    return t.row(r);
}

} // namespace

TEST(MusicNames, NameDropsLastFourCharactersAndTypeIsUpperCase) {
    struct Case {
        const char* path;
        const char* name;
        const char* type;
    } cases[] = {
        {"/m/a.mp3", "a", "MP3"},           {"/m/.mp3", "", "MP3"},
        {"/m/b.Mp3", "b", "MP3"},           {"/m/月亮代表我的心.mp3", "月亮代表我的心", "MP3"},
        {"/m/x.y/song.lrc", "song", "LRC"},
    };
    // The dot in the folder x.y must not count: the file is still song, of type LRC.
    for (const Case& c : cases) {
        const QString p = QString::fromUtf8(c.path);
        EXPECT_EQ(ImportedFileName(p), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(ImportedFileType(p), QString::fromUtf8(c.type)) << c.path;
    }
}

TEST_F(MusicImport, LengthsAreWholeSecondsTruncated) {
    Project project;
    MusicPlayer player;
    RecordingJobHost host;
    ASSERT_TRUE(RunMusicImport(project, player, {path("long.mp3"), path("half.mp3")}, host));
    EXPECT_TRUE(host.messages.isEmpty());
    ASSERT_EQ(project.form7.suiListView1.count(), 2);
    // 59.999 s is cut to 59, not rounded to 60, and 0.5 s becomes 0. The candidate list and the
    // file list must show the same figure.
    EXPECT_EQ(project.form7.suiListView1.subItem(0, 2), "59");
    EXPECT_EQ(project.form7.suiListView1.subItem(1, 2), "0");
    EXPECT_EQ(project.form7.suiListView3.subItem(0, 4), "59");
    EXPECT_EQ(project.form7.suiListView3.subItem(1, 4), "0");
    // The exact length in milliseconds rides along for the album length and the lyric clock.
    EXPECT_EQ(project.form7.suiListView3.subItem(0, 5), "59999");
    EXPECT_EQ(project.form7.suiListView3.subItem(1, 5), "500");
}

TEST_F(MusicImport, SeveralFilesInOrderWithRunningNumbers) {
    Project project;
    project.musicRunningNumber = 4; // numbers go on from earlier imports
    project.form7.suiListView1.append({"1", "old", "MP3", "10"});
    // This older row has no cell for milliseconds; the imported ones get it as sub-item 5.
    project.form7.suiListView3.append({"/old.mp3", "4", "2", "0", "0", "10"});
    const QStringList paths{copy("half.mp3", "a.mp3"), copy("half.mp3", ".mp3"), copy("half.mp3", "歌.Mp3")};
    MusicPlayer player;
    RecordingJobHost host;
    ASSERT_TRUE(RunMusicImport(project, player, paths, host));
    EXPECT_EQ(host.maximum, 3);
    EXPECT_EQ(host.progress(), 3);
    EXPECT_EQ(project.musicRunningNumber, 7);
    const TextTable& c = project.form7.suiListView1;
    const TextTable& f = project.form7.suiListView3;
    ASSERT_EQ(c.count(), 4);
    ASSERT_EQ(f.count(), 4);
    // The display number goes on from the one row already there, 1 + 1 = 2. The running number is
    // separate: it goes on from 4 and gives the new files 5, 6 and 7.
    EXPECT_EQ(Row(c, 1), QStringList({"2", "a", "MP3", "0"}));
    EXPECT_EQ(Row(c, 2), QStringList({"3", "", "MP3", "0"}));
    EXPECT_EQ(Row(c, 3), QStringList({"4", "歌", "MP3", "0"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Row(f, i + 1), QStringList({paths[i], QString::number(5 + i), "2", "0", "0", "0", "500"}));
    // The last file stays loaded and is not playing.
    EXPECT_EQ(player.fileName(), paths.last());
    EXPECT_TRUE(player.isOpen());
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(MusicImport, FileThatIsNotAudioStopsTheJobAndKeepsEarlierRows) {
    const QString bad = dir->filePath(QStringLiteral("named/bad.mp3"));
    QDir().mkpath(QFileInfo(bad).path());
    {
        // The block closes the file, which puts its bytes on disk before the import reads it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'x'));
    }
    Project project;
    MusicPlayer player;
    RecordingJobHost host;
    // The bad file stands in the middle, so one row and a progress of 1 show both that the first
    // file was kept and that the third was not imported.
    EXPECT_FALSE(RunMusicImport(project, player, {path("half.mp3"), bad, path("long.mp3")}, host));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].caption, "导入音乐");
    EXPECT_TRUE(host.messages[0].text.contains(bad)) << host.messages[0].text.toStdString();
    EXPECT_EQ(host.messages[0].buttons, QStringList({"确定"}));
    EXPECT_EQ(project.form7.suiListView1.count(), 1);
    EXPECT_EQ(project.form7.suiListView3.count(), 1);
    EXPECT_EQ(project.form7.suiListView3.caption(0), path("half.mp3"));
    EXPECT_EQ(project.musicRunningNumber, 1);
    EXPECT_EQ(host.progress(), 1);
}

TEST_F(MusicImport, SongsInUseKeepTheirNumbers) {
    Project project;
    MusicPlayer player;
    RecordingJobHost host;
    // The longer tone goes in the middle, so that row 1 can be told from its neighbours.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(AddMusic(project, player, path(i == 1 ? "long.mp3" : "half.mp3"), host));
    const TextTable& used = project.form7.suiListView2;
    const TextTable& selection = project.form7.suiListView4;
    ASSERT_EQ(used.count(), 3);
    EXPECT_EQ(Row(used, 1), QStringList({"2", "long", "MP3", "59"}));
    EXPECT_EQ(Row(selection, 1), QStringList({path("long.mp3"), "2", "2", "0", "0", "59", "59999"}));

    // Delete without a selection deletes nothing; then delete the second.
    DeleteSelectedMusic(project, player);
    EXPECT_EQ(used.count(), 3);
    project.form7.suiListView2.setSelected(1);
    DeleteSelectedMusic(project, player);
    EXPECT_EQ(used.count(), 2);
    EXPECT_EQ(selection.count(), 2);
    EXPECT_EQ(selection.subItem(1, 0), "3");

    // The same file again: equal paths, a new running number, number 3 again.
    ASSERT_TRUE(AddMusic(project, player, path("half.mp3"), host));
    // The display number is the row count plus one: two rows were left, which gives 3 although a 3
    // is already there.
    QStringList numbers;
    for (int r = 0; r < used.count(); ++r)
        numbers << used.caption(r);
    EXPECT_EQ(numbers, QStringList({"1", "3", "3"}));
    EXPECT_EQ(selection.caption(2), selection.caption(1));
    // The running number counts on past the deletion and so tells the two rows with the same path
    // and display number apart.
    EXPECT_EQ(selection.subItem(2, 0), "4");

    // A failed add appends nothing to the songs in use.
    EXPECT_FALSE(AddMusic(project, player, path("missing.mp3"), host));
    EXPECT_EQ(used.count(), 3);

    // Nothing selected among the candidates: append does nothing.
    project.form7.suiListView1.setSelected(-1);
    AppendSelectedMusic(project);
    EXPECT_EQ(used.count(), 3);

    DeleteAllMusic(project, player);
    EXPECT_EQ(used.count(), 0);
    EXPECT_EQ(selection.count(), 0);
    // Three first adds and the repeat; the missing file has left no candidate either.
    EXPECT_EQ(project.form7.suiListView1.count(), 4); // candidates stay
}

/*
 * Checks how lyrics are listed and numbered: a display number taken from the length of the list,
 * and a running number that counts on after deletions. An import fills the candidate lists
 * suiListView1 and suiListView3. AddLyric also puts the file into use in suiListView2 and
 * suiListView4, whose rows belong together by index and must be deleted together.
 */
#include "lyrics/lyric_import.h"
#include "lyrics/lyric_selection.h"
#include "model/project.h"
#include "support/recording_job_host.h"

#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {
QStringList Captions(const TextTable& t) {
    QStringList c;
    for (int r = 0; r < t.count(); ++r)
        c << t.caption(r);
    return c;
}
} // namespace

TEST(LyricImport, RecordsNamesAndPathsInOrder) {
    Project project;
    // Running numbers go on from here, so the three files take 3, 4 and 5.
    project.lyricRunningNumber = 2;
    RecordingJobHost host;
    RunLyricImport(project, {"/l/a.lrc", "/l/.lrc", "/l/月亮.Lrc"}, host);
    EXPECT_EQ(host.maximum, 3);
    EXPECT_EQ(host.progress(), 3);
    EXPECT_TRUE(host.messages.isEmpty());
    const TextTable& c = project.form8.suiListView1;
    const TextTable& f = project.form8.suiListView3;
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.row(0), QStringList({"1", "a", "LRC"}));
    // A file name that is just the extension leaves an empty name.
    EXPECT_EQ(c.row(1), QStringList({"2", "", "LRC"}));
    EXPECT_EQ(c.row(2), QStringList({"3", "月亮", "LRC"}));
    EXPECT_EQ(f.row(0), QStringList({"/l/a.lrc", "3", "2", "0", "0"}));
    EXPECT_EQ(f.row(2), QStringList({"/l/月亮.Lrc", "5", "2", "0", "0"}));
    EXPECT_EQ(project.lyricRunningNumber, 5);
}

TEST(LyricSelection, NumbersAreKeptAndPlacementStartsAtItsDefaults) {
    Project project;
    SilentJobHost host;
    for (const char* p : {"/l/1.lrc", "/l/2.lrc", "/l/3.lrc"})
        AddLyric(project, QString::fromUtf8(p), host);
    const TextTable& used = project.form8.suiListView2;
    const TextTable& selection = project.form8.suiListView4;
    EXPECT_EQ(Captions(used), QStringList({"1", "2", "3"}));
    EXPECT_EQ(used.row(1), QStringList({"2", "2", "LRC"}));
    EXPECT_EQ(selection.row(1),
              QStringList({"/l/2.lrc", "2", "2", "0", "0", "2", "20", "0xFFFFFF", "5", "250"}));

    DeleteSelectedLyric(project); // nothing selected
    EXPECT_EQ(used.count(), 3);
    project.form8.suiListView2.setSelected(1);
    DeleteSelectedLyric(project);
    EXPECT_EQ(Captions(used), QStringList({"1", "3"}));
    EXPECT_EQ(Captions(selection), QStringList({"/l/1.lrc", "/l/3.lrc"}));

    // Two rows are left, so the new one is numbered 2 + 1 = 3 and repeats a number in use; its
    // running number 4 still tells it apart.
    AddLyric(project, QStringLiteral("/l/1.lrc"), host); // the same file again
    EXPECT_EQ(Captions(used), QStringList({"1", "3", "3"}));
    EXPECT_EQ(selection.row(2),
              QStringList({"/l/1.lrc", "4", "2", "0", "0", "2", "20", "0xFFFFFF", "5", "250"}));

    project.form8.suiListView1.setSelected(-1);
    AppendSelectedLyric(project);
    EXPECT_EQ(used.count(), 3);

    DeleteAllLyrics(project);
    EXPECT_EQ(used.count(), 0);
    EXPECT_EQ(selection.count(), 0);
    // Three first adds and the repeat: deleting lyrics in use leaves the candidates alone.
    EXPECT_EQ(project.form8.suiListView1.count(), 4);
}

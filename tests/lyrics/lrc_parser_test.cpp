/*
 * Runs .lrc bytes through the parser and compares the rows left in form12.suiListView3 with
 * expected tables. The helpers write the bytes to a temporary file, add it to the project as a
 * lyric and parse that row, because ParseLrcFile takes a selection row and not a path. Table and
 * LookupLyric both read what the last parse stored in the Project, so a parse has to come first. A
 * failed parse must leave the previous table as it was.
 */
#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_selection.h"
#include "model/project.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"

#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <iconv.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

using Rows = QList<QStringList>;

// Returns a copy, so a table taken before a later parse can still be compared with the project's
// list afterwards.
Rows Table(const Project& p) {
    Rows rows;
    const TextTable& t = p.form12.suiListView3;
    for (int r = 0; r < t.count(); ++r)
        rows << QStringList{t.caption(r), t.subItem(r, 0)};
    return rows;
}

// A project whose lyric selection row 0 is a file with these bytes.
struct LyricFile {
    // The folder is removed together with the struct, so the file can be parsed just as long as
    // the LyricFile lives.
    QTemporaryDir dir;
    Project project;
    explicit LyricFile(const QByteArray& bytes, const char* name = "song.lrc") {
        const QString path = TempDrive::writeFile(dir.filePath(QString::fromUtf8(name)), bytes);
        SilentJobHost host;
        AddLyric(project, path, host);
    }
};

// EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
// function that returns one. The table is returned even when the parse failed.
Rows Parse(const QByteArray& bytes) {
    LyricFile f(bytes);
    const Result<void> read = ParseLrcFile(f.project, 0);
    EXPECT_TRUE(read.ok()) << read.detail().toStdString();
    return Table(f.project);
}

std::optional<QString> Lookup(const QByteArray& bytes, const char* key) {
    LyricFile f(bytes);
    EXPECT_TRUE(ParseLrcFile(f.project, 0).ok());
    return LookupLyric(f.project, QString::fromUtf8(key));
}

QByteArray ToGbk(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("GBK", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // iconv counts outLeft down as it writes, and the resize at the end cuts off the unused tail.
    QByteArray out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

// A 00:00 row with empty text leads each expected table. Tag rows follow line by line, and within
// a line from the last tag to the first: [00:01.00]A[00:02.00]B gives B before A. Header rows come
// after them.
TEST(LrcParser, TableFollowsTheScanRules) {
    struct Case {
        const char* name;
        QByteArray file;
        Rows rows;
    };
    const Rows none{{"00:00", ""}};
    // In the key-order case al stands alone on its line and is listed first; ti, ar and by have
    // text behind them, start as scan rows and are moved afterwards without that text. The lone CR
    // between C and D is dropped and does not end the line, which gives CD.
    const Case cases[] = {
        {"adjacent tags share the text",
         "[00:12.34][00:45.67]Chorus\n",
         {{"00:00", ""}, {"00:45.67", "Chorus"}, {"00:12.34", "Chorus"}}},
        {"text between tags keeps its blank",
         "[00:10.00]Hello [00:12.00]World",
         {{"00:00", ""}, {"00:12.00", "World"}, {"00:10.00", "Hello "}}},
        {"a tag alone on a line is a header line",
         "[00:15.00]A\n[00:20.00]\n",
         {{"00:00", ""}, {"00:15.00", "A"}}},
        {"header row after the time rows",
         "[ti:Song]\n[00:01.00]A\n",
         {{"00:00", ""}, {"00:01.00", "A"}, {"ti", "Song"}}},
        {"header with a trailing blank is moved from the scan",
         "[ti:Song] \n",
         {{"00:00", ""}, {"ti", "Song"}}},
        {"upper-case key ignored",
         "[TI:Song]\n[TI:Song] \n[offset:500]\n",
         {{"00:00", ""}, {"TI:Song", " "}}},
        {"header lines first, then moved ones by key",
         "[ar:Me] \n[by:X]x\n[al:Disc]\n[ti:Song]y\n[00:01.00]z",
         {{"00:00", ""}, {"00:01.00", "z"}, {"al", "Disc"}, {"ti", "Song"}, {"ar", "Me"}, {"by", "X"}}},
        {"closing bracket in the text", "[00:01.00]a]b", {{"00:00", ""}, {"00:01.00]a", "b"}}},
        {"unpaired opening bracket is plain text",
         "[00:12.34]Hello [world\n",
         {{"00:00", ""}, {"00:12.34", "Hello [world"}}},
        {"tags of several lines in file order, right to left within a line",
         "[00:01.00]A[00:02.00]B\r\n[00:03.00]C\rD\n",
         {{"00:00", ""}, {"00:02.00", "B"}, {"00:01.00", "A"}, {"00:03.00", "CD"}}},
        {"empty file", "", none},
        {"lines without tags", "just text\n\n\n", none},
        {"a lone bracket", "[", none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.file), c.rows) << c.name;
}

TEST(LrcParser, LookupMatchesWholeSecondsFromTheTop) {
    EXPECT_EQ(Lookup("[00:00.50]Intro\n", "00:00"), QString()); // the first row wins
    EXPECT_EQ(Lookup("[00:12.10]A\n[00:12.80]B\n", "00:12"), QString("A"));
    EXPECT_EQ(Lookup("[00:01.00]a]b", "00:01"), QString("b"));
    EXPECT_EQ(Lookup("[01:05.99]X\n", "01:05"), QString("X"));
    EXPECT_EQ(Lookup("[1:05.00]Y\n", "01:05"), std::nullopt);
    EXPECT_EQ(Lookup("[00:15.00]A\n[00:20.00]\n", "00:20"), std::nullopt);
    EXPECT_EQ(Lookup("[ti:Song]\n", "TI"), QString("Song")); // case-insensitive
    EXPECT_EQ(Lookup("", "00:00"), QString());
}

TEST(LrcParser, CharacterSetsGiveTheSameTable) {
    const QString text = QStringLiteral("[ti:月亮代表我的心]\r\n[ar:邓丽君]\r\n[00:01.00]你问我爱你有多深\r\n"
                                        "[00:05.50][01:05.00]我爱你有几分\r\n");
    const Rows expected{{"00:00", ""},
                        {"00:01.00", "你问我爱你有多深"},
                        {"01:05.00", "我爱你有几分"},
                        {"00:05.50", "我爱你有几分"},
                        {"ti", "月亮代表我的心"},
                        {"ar", "邓丽君"}};
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    // Each unit is split by hand, so the bytes do not depend on the host's byte order: U+6708
    // becomes 08 67 in the first array and 67 08 in the second.
    for (QChar ch : text) {
        utf16le.append(char(ch.unicode() & 0xff)).append(char(ch.unicode() >> 8));
        utf16be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xff));
    }
    const QByteArray gbk = ToGbk(text);
    // If the conversion gave back the UTF-8 bytes, the GBK case would merely repeat the first one.
    ASSERT_NE(gbk, text.toUtf8());
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16LE", utf16le},
        {"UTF-16BE", utf16be},
        {"GBK", gbk},
    };
    for (const auto& f : files)
        EXPECT_EQ(Parse(f.bytes), expected) << f.name;
}

TEST(LrcParser, UnreadableFileKeepsThePreviousTable) {
    LyricFile f("[00:01.00]A\n");
    ASSERT_TRUE(ParseLrcFile(f.project, 0).ok());
    const Rows before = Table(f.project);
    SilentJobHost host;
    const QString missing = f.dir.filePath(QStringLiteral("gone.lrc"));
    // The path is added although no file exists there, which gives row 1 and lets the parse fail
    // at reading rather than at finding the row.
    AddLyric(f.project, missing, host);
    const Result<void> gone = ParseLrcFile(f.project, 1);
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error().kind, Error::Kind::Read);
    EXPECT_EQ(gone.error().path, missing);
    EXPECT_TRUE(gone.detail().contains(missing)) << gone.detail().toStdString();
    EXPECT_EQ(Table(f.project), before);
    EXPECT_EQ(f.project.form12.suiListView2.count(), 0); // working lists were cleared

    // A row that is not there is refused the same way.
    const Result<void> noRow = ParseLrcFile(f.project, 5);
    ASSERT_FALSE(noRow.ok());
    EXPECT_EQ(noRow.error().kind, Error::Kind::Argument);
    EXPECT_FALSE(noRow.detail().isEmpty());
    EXPECT_EQ(Table(f.project), before);
}

TEST(LrcParser, ParsesTheRowOfTheCurrentSong) {
    LyricFile f("[00:01.00]first\n");
    SilentJobHost host;
    // Both files use the same tag, so the text found at 00:01 tells which row was parsed.
    AddLyric(f.project, TempDrive::writeFile(f.dir.filePath(QStringLiteral("two.lrc")), "[00:01.00]second\n"),
             host);
    f.project.currentSongIndex = 1;
    ASSERT_TRUE(ParseLrcFile(f.project, f.project.currentSongIndex).ok());
    EXPECT_EQ(LookupLyric(f.project, QStringLiteral("00:01")), QString("second"));
}

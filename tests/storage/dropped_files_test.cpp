// Sorting dropped files into the imports by extension and first bytes.
#include "model/project.h"
#include "music/music_selection.h"
#include "platform/music_player.h"
#include "storage/dropped_files.h"
#include "support/media_tools.h"
#include "support/recording_job_host.h"
#include "templates/package_format.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using lumivex::test::RecordingJobHost;

namespace {

// Missing parent folders are made first, so a path such as nested/2024/IMG_1.jpg needs no setup. A
// failed open marks the test as failed but still returns the path, since ASSERT_TRUE cannot be
// used in a function that returns a value. The file closes on return, so the caller can read it at
// once.
QString Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

// An MPEG pack header followed by a package directory that starts with the signature.
QByteArray PackageBytes() {
    namespace pf = package_format;
    // The signature is turned into GBK before its length is taken, because the padding below
    // counts bytes and a Chinese character takes more than one.
    QByteArray directory = *pf::UnicodeToGbk(pf::SignatureText() + pf::kFieldSeparator);
    // Spaces fill the directory up to exactly kDirectorySize bytes, with nothing after it in the
    // finished file.
    directory.append(pf::kDirectorySize - directory.size(), ' ');
    return QByteArray::fromHex("000001ba") + QByteArray(2000, '\0') + directory;
}

QByteArray Utf16Lrc() {
    // FF FE is the byte order mark of little-endian UTF-16, so the loop writes the low byte of
    // each character first: 歌 is U+6B4C and becomes 4C 6B.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("[00:01.00]歌\r\n"))
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// Extension and content must both fit. A PNG named .jpg is still a photo, but a real JPEG named
// .jpeg is not, and lyric text in a .txt file stays unknown. Upper-case extensions count like
// lower-case ones.
TEST(DroppedFileKind, ByExtensionAndContent) {
    QTemporaryDir dir;
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(100, 'x');
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    // The ID3 bytes are given with their length, 10, as the text would otherwise end at its first
    // zero byte. In bad-rate.mp3 the third header byte, FC, holds bitrate bits 1111 and sample
    // rate bits 11, which MPEG audio does not allow, so a sync pattern alone does not make a song.
    // In padded.mp3 the frame header comes after 16 zero bytes and still counts.
    const struct {
        const char* name;
        QByteArray bytes;
        DroppedKind kind;
    } cases[] = {
        {"album.mpg", PackageBytes(), DroppedKind::Template},
        {"ALBUM2.MPG", PackageBytes(), DroppedKind::Template},
        {"video.mpg", QByteArray::fromHex("000001ba") + QByteArray(100000, '\0'), DroppedKind::Unknown},
        {"short.mpg", QByteArray::fromHex("000001ba"), DroppedKind::Unknown},
        {"a.jpg", jpeg, DroppedKind::Photo},
        {"B.PNG", png, DroppedKind::Photo},
        {"png-named.jpg", png, DroppedKind::Photo},
        {"text.jpg", "not a picture", DroppedKind::Unknown},
        {"a.jpeg", jpeg, DroppedKind::Unknown}, // the photo import takes .jpg and .png
        {"tagged.mp3", QByteArray("ID3\x04\0\0\0\0\0\0", 10), DroppedKind::Song},
        {"frames.mp3", QByteArray::fromHex("fffb9064") + QByteArray(400, '\0'), DroppedKind::Song},
        {"padded.mp3", QByteArray(16, '\0') + QByteArray::fromHex("fff3a8c4"), DroppedKind::Song},
        {"bad-rate.mp3", QByteArray::fromHex("fffbfc64"), DroppedKind::Unknown},
        {"text.mp3", "hello", DroppedKind::Unknown},
        {"a.lrc", "[ti:Song]\n[00:01.50]line\n", DroppedKind::Lyric},
        {"late.lrc", QByteArray("some words\n") + "  [01:02]line\n", DroppedKind::Lyric},
        {"utf16.lrc", Utf16Lrc(), DroppedKind::Lyric},
        {"untagged.lrc", "just words\n", DroppedKind::Unknown},
        {"empty.lrc", "", DroppedKind::Unknown},
        {"notes.txt", "[00:01]line\n", DroppedKind::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DroppedFileKind(Write(dir.filePath(QString::fromLatin1(c.name)), c.bytes)), c.kind);
    }
    // A missing file and a folder are plain Unknown, not an error. Opening folders is left to
    // SortDroppedFiles.
    EXPECT_EQ(DroppedFileKind(dir.filePath(QStringLiteral("missing.jpg"))), DroppedKind::Unknown);
    EXPECT_EQ(DroppedFileKind(dir.path()), DroppedKind::Unknown);
}

TEST(SortDroppedFiles, KeepsDropOrderPerKindOpensFoldersAndCountsAFileOnce) {
    QTemporaryDir dir;
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe0");
    // A few leading bytes are enough for these files, since sorting does not decode them.
    const QString song = Write(dir.filePath(QStringLiteral("s.mp3")), "ID3\x04");
    const QString lyric = Write(dir.filePath(QStringLiteral("s.lrc")), "[00:01]a\n");
    const QString z = Write(dir.filePath(QStringLiteral("z.jpg")), jpeg);
    const QString a = Write(dir.filePath(QStringLiteral("a.jpg")), jpeg);
    const QString pkg = Write(dir.filePath(QStringLiteral("t.mpg")), PackageBytes());
    const QString other = Write(dir.filePath(QStringLiteral("x.doc")), "x");
    // A folder stands for its own files in name order; its sub-folders are not opened.
    const QString folder = dir.filePath(QStringLiteral("holiday"));
    // 2.png is written before 1.jpg so that the expected name order cannot come from the order of
    // creation.
    const QString inside2 = Write(folder + QStringLiteral("/2.png"), QByteArray::fromHex("89504e470d0a1a0a"));
    const QString inside1 = Write(folder + QStringLiteral("/1.jpg"), jpeg);
    Write(folder + QStringLiteral("/deeper/3.jpg"), jpeg);

    // The folder's files take the folder's place in the drop: z, then 1.jpg and 2.png, then a. The
    // second z and the separately dropped 1.jpg add nothing, because a file keeps the place where
    // it first appeared.
    const DroppedFiles d = SortDroppedFiles({lyric, song, z, folder, a, pkg, other, z, inside1});
    EXPECT_EQ(d.templates, QStringList{pkg});
    EXPECT_EQ(d.photos, (QStringList{z, inside1, inside2, a}));
    EXPECT_EQ(d.songs, QStringList{song});
    EXPECT_EQ(d.lyrics, QStringList{lyric});
    EXPECT_EQ(d.unknown, QStringList{other});
    EXPECT_TRUE(d.hasImports());
    EXPECT_FALSE(SortDroppedFiles({other}).hasImports());
}

TEST(ReportUnknownDroppedFiles, NamesThemInOneMessageAndCountsALongList) {
    RecordingJobHost host;
    DroppedFiles d;
    // Nothing unknown means no message, so an ordinary drop is not interrupted.
    ReportUnknownDroppedFiles(d, host);
    EXPECT_TRUE(host.messages.isEmpty());

    d.unknown = {QStringLiteral("/in/a.doc"), QStringLiteral("/in/b.mpg")};
    ReportUnknownDroppedFiles(d, host);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].caption, QStringLiteral("导入文件"));
    EXPECT_EQ(host.messages[0].text,
              QStringLiteral("以下文件不是模板、照片、音乐或歌词文件,没有导入:\n/in/a.doc\n/in/b.mpg"));
    EXPECT_EQ(host.messages[0].buttons, QStringList{QStringLiteral("确定")});

    d.unknown.clear();
    // With 25 names the text has 12 lines: the heading, the first ten names (0 to 9) and the
    // total. That puts /in/9.doc at index 10 and the total at index 11.
    for (int i = 0; i < 25; ++i)
        d.unknown << QStringLiteral("/in/%1.doc").arg(i);
    ReportUnknownDroppedFiles(d, host);
    ASSERT_EQ(host.messages.size(), 2);
    const QStringList lines = host.messages[1].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[10], QStringLiteral("/in/9.doc"));
    EXPECT_EQ(lines[11], QStringLiteral("…… 共 25 个文件"));
}

TEST(NaturalLess, OrdersNamesAsAFileManagerShowsThem) {
    // Digit runs compare by value and letters without regard to case, so img_9 comes before
    // IMG_10. Names equal in that sense still need a fixed order: IMG_02 goes before IMG_2 and "Z
    // 1" before "z 01", which matches a plain character comparison. The run of twenty nines is too
    // large for a 64-bit integer, so it would break a comparison that converts digits to such a
    // number.
    QStringList names{QStringLiteral("IMG_10.jpg"),
                      QStringLiteral("img_9.jpg"),
                      QStringLiteral("IMG_2.jpg"),
                      QStringLiteral("IMG_100.jpg"),
                      QStringLiteral("IMG_02.jpg"),
                      QStringLiteral("a.jpg"),
                      QStringLiteral("IMG_2b.jpg"),
                      QStringLiteral("IMG_.jpg"),
                      QStringLiteral("Z 1.jpg"),
                      QStringLiteral("z 01.jpg"),
                      QStringLiteral("IMG_99999999999999999999.jpg")};
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("a.jpg"), QStringLiteral("IMG_.jpg"), QStringLiteral("IMG_02.jpg"),
                           QStringLiteral("IMG_2.jpg"), QStringLiteral("IMG_2b.jpg"),
                           QStringLiteral("img_9.jpg"), QStringLiteral("IMG_10.jpg"),
                           QStringLiteral("IMG_100.jpg"), QStringLiteral("IMG_99999999999999999999.jpg"),
                           QStringLiteral("Z 1.jpg"), QStringLiteral("z 01.jpg")}))
        << names.join(' ').toStdString();
    // std::sort needs a strict order, in which a name is never less than itself.
    EXPECT_FALSE(NaturalLess(QStringLiteral("x"), QStringLiteral("x")));
}

TEST(SortDroppedFiles, FoldersOpenInNaturalOrderAndAFolderWithoutFilesIsNamed) {
    QTemporaryDir dir;
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe0");
    QStringList expected;
    // Plain text order would give 1, 10, 100, 11, 2, 9, so this list tells the two orders apart.
    for (int n : {1, 2, 9, 10, 11, 100})
        expected << Write(dir.filePath(QStringLiteral("photos/IMG_%1.jpg").arg(n)), jpeg);
    // The nested folder holds only sub-folders. Since these are not opened, it is reported as
    // empty even though a photo lies one level further down.
    Write(dir.filePath(QStringLiteral("nested/2024/IMG_1.jpg")), jpeg);
    QDir().mkpath(dir.filePath(QStringLiteral("nested/2025")));
    const DroppedFiles d =
        SortDroppedFiles({dir.filePath(QStringLiteral("photos")), dir.filePath(QStringLiteral("nested"))});
    EXPECT_EQ(d.photos, expected);
    EXPECT_EQ(d.emptyFolders, QStringList{dir.filePath(QStringLiteral("nested"))});
    EXPECT_FALSE(d.hasImports() && d.photos.isEmpty());

    RecordingJobHost host;
    // Dropping just that folder still brings up a message, which explains that sub-folders are not
    // opened, so the user sees why nothing was imported.
    ReportUnknownDroppedFiles(SortDroppedFiles({dir.filePath(QStringLiteral("nested"))}), host);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].caption, QStringLiteral("导入文件"));
    EXPECT_EQ(host.messages[0].text,
              QStringLiteral("以下文件夹里没有文件,没有导入(文件夹里的子文件夹不会打开):\n%1")
                  .arg(dir.filePath(QStringLiteral("nested"))));
}

TEST(DroppedFileKind, ASongIsWhatTheMusicImportOpens) {
    QTemporaryDir dir;
    const QString mp3 = test::MakeTone(dir.filePath(QStringLiteral("tone.mp3")), {.seconds = 2.0});
    const QByteArray bytes = [&] {
        QFile f(mp3);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Also catches a failed read, which leaves bytes empty. cut.mp3 would then have no bytes
    // either, and the loop below would take it for a file that is already there.
    ASSERT_GT(bytes.size(), 5000);
    // MP3 frames in a WAV file, and a stream cut in the middle of a frame.
    const QString wrapped = test::MakeTone(dir.filePath(QStringLiteral("wrapped.wav")),
                                           {.seconds = 2.0, .encoder = test::kVbrMp3});
    // The extension has to be .mp3 for the file to be considered a song at all; the content stays
    // a WAV file.
    QFile::rename(wrapped, dir.filePath(QStringLiteral("wrapped.mp3")));
    // cut.mp3 drops the first 3001 bytes, so reading has to find the next whole frame. noise.mp3
    // repeats 55 and so never contains the FF byte that an MPEG audio frame starts with.
    const struct {
        const char* name;
        QByteArray bytes; // empty: the file is there already
        bool song;
    } cases[] = {
        {"tone.mp3", {}, true},
        {"wrapped.mp3", {}, true},
        {"cut.mp3", bytes.mid(3001), true},
        {"text.mp3", "hello, this is not a song at all\n", false},
        {"noise.mp3", QByteArray(6000, '\x55'), false},
    };
    MusicPlayer player;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (!c.bytes.isEmpty())
            Write(path, c.bytes);
        EXPECT_EQ(DroppedFileKind(path), c.song ? DroppedKind::Song : DroppedKind::Unknown);
        // The drop and the music import agree.
        Project project;
        // A new host for each case means messages[0], printed on a mismatch, belongs to this file.
        RecordingJobHost host;
        EXPECT_EQ(AddMusic(project, player, path, host), c.song)
            << (host.messages.isEmpty() ? std::string() : host.messages[0].text.toStdString());
    }
}

TEST(PairDroppedLyrics, ALyricGoesWithTheSongOfItsNameTheRestKeepTheirOrder) {
    // Songs lie in /m and lyrics in /l, so a pair can match only by the file name without its
    // folder and extension.
    const auto songs = [](std::initializer_list<const char*> names) {
        QStringList l;
        for (const char* n : names)
            l << QStringLiteral("/m/%1.mp3").arg(QString::fromUtf8(n));
        return l;
    };
    const auto lyrics = [](std::initializer_list<const char*> names) {
        QStringList l;
        for (const char* n : names)
            l << QStringLiteral("/l/%1.lrc").arg(QString::fromUtf8(n));
        return l;
    };
    // Songs and lyrics are matched up by index in the result. A song left without a lyric
    // therefore moves behind the paired ones: a, b, c with lyrics a, c becomes a, c, b. Where
    // names differ, the spare lyrics fill the free songs in drop order: x, a, d, y for songs a to
    // d gives a, x, y, d. When two songs share a name, the first one takes the lyric.
    const struct {
        const char* what;
        QStringList songs, lyrics;
        QStringList pairedSongs, pairedLyrics, without;
    } cases[] = {
        {"one missing", songs({"a", "b", "c"}), lyrics({"a", "c"}), songs({"a", "c", "b"}),
         lyrics({"a", "c"}), songs({"b"})},
        {"by name, not by place",
         songs({"a", "b", "c"}),
         lyrics({"c", "b", "a"}),
         songs({"a", "b", "c"}),
         lyrics({"a", "b", "c"}),
         {}},
        {"another name fills in, in its order",
         songs({"a", "b", "c", "d"}),
         lyrics({"x", "a", "d", "y"}),
         songs({"a", "b", "c", "d"}),
         lyrics({"a", "x", "y", "d"}),
         {}},
        {"no names match: by place",
         songs({"a", "b"}),
         lyrics({"x", "y", "z"}),
         songs({"a", "b"}),
         lyrics({"x", "y", "z"}),
         {}},
        {"case aside",
         songs({"Song", "歌"}),
         {QStringLiteral("/l/歌.LRC"), QStringLiteral("/l/song.lrc")},
         songs({"Song", "歌"}),
         {QStringLiteral("/l/song.lrc"), QStringLiteral("/l/歌.LRC")},
         {}},
        {"one lyric, one song",
         {QStringLiteral("/x/a.mp3"), QStringLiteral("/y/a.mp3")},
         lyrics({"a"}),
         {QStringLiteral("/x/a.mp3"), QStringLiteral("/y/a.mp3")},
         lyrics({"a"}),
         {QStringLiteral("/y/a.mp3")}},
        {"no lyrics", songs({"a", "b"}), {}, songs({"a", "b"}), {}, songs({"a", "b"})},
        {"no songs", {}, lyrics({"b", "a"}), {}, lyrics({"b", "a"}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DroppedSongsAndLyrics p = PairDroppedLyrics(c.songs, c.lyrics);
        EXPECT_EQ(p.songs, c.pairedSongs);
        EXPECT_EQ(p.lyrics, c.pairedLyrics);
        EXPECT_EQ(p.songsWithoutLyrics, c.without);
    }

    // Named only when the drop had lyrics, and only the songs the import took.
    const DroppedSongsAndLyrics p = PairDroppedLyrics(songs({"a", "b", "c", "d"}), lyrics({"a"}));
    RecordingJobHost host;
    // This drop had no lyrics at all, so it stays silent and the single message counted below
    // comes from the next call.
    ReportSongsWithoutLyrics(PairDroppedLyrics(songs({"a"}), {}), 1, host);
    // The number says how many songs the import took, counted from the front of p.songs. With 2
    // these are a and b, so only b is named, although c and d have no lyric either.
    ReportSongsWithoutLyrics(p, 2, host);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].caption, QStringLiteral("导入文件"));
    // Skips the heading line and keeps all the lines after it, so a wrongly added second name
    // would show up here.
    EXPECT_EQ(host.messages[0].text.section(QLatin1Char('\n'), 1), QStringLiteral("/m/b.mp3"));
    // Only a was taken, and it has its lyric, so the message count stays at 1.
    ReportSongsWithoutLyrics(p, 1, host);
    EXPECT_EQ(host.messages.size(), 1);
}

} // namespace

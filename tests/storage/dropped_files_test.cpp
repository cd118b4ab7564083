// Sorting dropped files into the imports by extension and first bytes.
#include "storage/dropped_files.h"
#include "support/recording_job_host.h"
#include "templates/package_format.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using lumivex::test::RecordingJobHost;

namespace {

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
    QByteArray directory = *pf::UnicodeToGbk(pf::SignatureText() + pf::kFieldSeparator);
    directory.append(pf::kDirectorySize - directory.size(), ' ');
    return QByteArray::fromHex("000001ba") + QByteArray(2000, '\0') + directory;
}

QByteArray Utf16Lrc() {
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("[00:01.00]歌\r\n"))
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

TEST(DroppedFileKind, ByExtensionAndContent) {
    QTemporaryDir dir;
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(100, 'x');
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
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
    EXPECT_EQ(DroppedFileKind(dir.filePath(QStringLiteral("missing.jpg"))), DroppedKind::Unknown);
    EXPECT_EQ(DroppedFileKind(dir.path()), DroppedKind::Unknown);
}

TEST(SortDroppedFiles, KeepsDropOrderPerKindOpensFoldersAndCountsAFileOnce) {
    QTemporaryDir dir;
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe0");
    const QString song = Write(dir.filePath(QStringLiteral("s.mp3")), "ID3\x04");
    const QString lyric = Write(dir.filePath(QStringLiteral("s.lrc")), "[00:01]a\n");
    const QString z = Write(dir.filePath(QStringLiteral("z.jpg")), jpeg);
    const QString a = Write(dir.filePath(QStringLiteral("a.jpg")), jpeg);
    const QString pkg = Write(dir.filePath(QStringLiteral("t.mpg")), PackageBytes());
    const QString other = Write(dir.filePath(QStringLiteral("x.doc")), "x");
    // A folder stands for its own files in name order; its sub-folders are not opened.
    const QString folder = dir.filePath(QStringLiteral("holiday"));
    const QString inside2 = Write(folder + QStringLiteral("/2.png"), QByteArray::fromHex("89504e470d0a1a0a"));
    const QString inside1 = Write(folder + QStringLiteral("/1.jpg"), jpeg);
    Write(folder + QStringLiteral("/deeper/3.jpg"), jpeg);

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
    for (int i = 0; i < 25; ++i)
        d.unknown << QStringLiteral("/in/%1.doc").arg(i);
    ReportUnknownDroppedFiles(d, host);
    ASSERT_EQ(host.messages.size(), 2);
    const QStringList lines = host.messages[1].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[10], QStringLiteral("/in/9.doc"));
    EXPECT_EQ(lines[11], QStringLiteral("…… 共 25 个文件"));
}

} // namespace

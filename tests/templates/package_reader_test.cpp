/*
 * Checks the package reader against packages made by the real packer, then against directories
 * changed field by field. A package is a run of embedded files followed by a directory of fixed
 * size; DirectoryFields gives its fields, a test alters some of them, and ReplaceDirectory puts
 * them back at the end of the file for ReadPackage to judge. Fields are addressed by index, so a
 * change to the directory layout means renumbering here. The last tests cover CutEmbeddedFile,
 * which copies a byte range out, and the text coding beneath it all.
 */
#include "package_fixture.h"
#include "templates/package_format.h"
#include "templates/package_reader.h"
#include "templates/package_writer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;
namespace pf = lumivex::package_format;

namespace {

class PackageReaderTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    QString dir() const { return tmp.path(); }

    // The directory fields the packer wrote for a source (movie at offset 0).
    QStringList fieldsOf(const TemplateSource& s, qint64 movieOffset = 0) {
        // The offset has to match the number of bytes in front of the movie. The default 0 fits
        // packages made without a preview, which are the ones the tests below rewrite.
        const Result<QStringList> f = DirectoryFields(s, movieOffset);
        EXPECT_TRUE(f.ok()) << f.detail().toStdString();
        return f ? *f : QStringList();
    }
};

TEST_F(PackageReaderTest, ReadsWhatThePackerWrote) {
    const QByteArray preview = Payload('p', 4096);
    TemplateSource s = MakeSource(
        dir() + "/src", 2, 1, 1,
        {{"zp1.jpg", "jpg", 320, 240}, {"zp2.jpg", "jpg", 200, 100}, {"ZP3.png", "png", 64, 48}}, 1500);
    const QString pkg = MakePackage(dir() + "/Spring.mpg", s, preview);
    // The parts in file order: clip, movie, two backgrounds, song, lyric, directory. MakeSource
    // numbers from 1 and adds that to a base size, hence 301 and 302 for the backgrounds, 501 for
    // the song and 201 for the lyric.
    EXPECT_EQ(QFileInfo(pkg).size(), 4096 + 1000 + 301 + 302 + 501 + 201 + pf::kDirectorySize);

    const Result<PackageInfo> r = ReadPackage(pkg);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    const PackageInfo& p = *r;
    // The name comes from the package's file name: the source itself is called "t".
    EXPECT_EQ(p.templateName, "Spring");
    EXPECT_EQ(p.templateType, "mpg");
    // Numbers are kept as the decoded text, so they are compared as strings here and converted
    // where a cut needs them.
    EXPECT_EQ(QStringList({p.movieOffset, p.movieSize, p.durationFrames, p.frameRate, p.width, p.height}),
              QStringList({"4096", "1000", "1500", "25", "352", "288"}));
    ASSERT_EQ(p.images.size(), 2);
    EXPECT_EQ(p.images[0].name, "BG1"); // scrambled fields decode to capitals
    EXPECT_EQ(p.images[0].type, "PNG");
    // The movie starts at 4096 and is 1000 bytes long, so the first background is at 5096. The
    // next files follow at 5397, 5699 and 6200, and the payload ends at 6401.
    EXPECT_EQ(p.images[0].offset, "5096");
    EXPECT_EQ(p.images[1].offset, QString::number(5096 + 301));
    ASSERT_EQ(p.songs.size(), 1);
    EXPECT_EQ(p.songs[0].name, "歌曲1"); // plain field, as stored
    EXPECT_EQ(p.songs[0].type, "MP3");
    EXPECT_EQ(p.songs[0].offset, QString::number(5096 + 301 + 302));
    EXPECT_EQ(p.songs[0].time1, "0:12");
    EXPECT_EQ(p.songs[0].time2, "3");
    ASSERT_EQ(p.lyrics.size(), 1);
    EXPECT_EQ(p.lyrics[0].offset, QString::number(5096 + 301 + 302 + 501));
    ASSERT_EQ(p.slots.size(), 3);
    EXPECT_EQ(p.slots[2].name, "ZP3.PNG");
    EXPECT_EQ(p.slots[2].width, "64");

    // Every embedded file cuts out byte for byte.
    struct Cut {
        QString offset, size, source;
    };
    const QVector<Cut> cuts = {{p.movieOffset, p.movieSize, s.movieFile},
                               {p.images[0].offset, p.images[0].size, s.images[0].file},
                               {p.images[1].offset, p.images[1].size, s.images[1].file},
                               {p.songs[0].offset, p.songs[0].size, s.songs[0].file},
                               {p.lyrics[0].offset, p.lyrics[0].size, s.lyrics[0].file}};
    for (const Cut& c : cuts) {
        // One target serves all cuts, so each has to replace the longer or shorter file left by
        // the one before.
        const QString target = dir() + "/cut.bin";
        const Result<void> cut = CutEmbeddedFile(pkg, c.offset.toLongLong(), c.size.toLongLong(), target);
        ASSERT_TRUE(cut) << cut.detail().toStdString();
        EXPECT_EQ(ReadBytes(target), ReadBytes(c.source)) << c.source.toStdString();
    }
}

TEST_F(PackageReaderTest, SignatureMustMatchInEveryCharacter) {
    const TemplateSource s = MakeSource(dir() + "/src", 1, 0, 0);
    const QString pkg = MakePackage(dir() + "/a.mpg", s);
    // The signature has 21 characters, so these are the first, the middle and the last; a
    // comparison that stops early or skips the start would let one through.
    for (int position : {0, 10, 20}) {
        QStringList fields = fieldsOf(s);
        // One double-byte GBK character takes the place of another, so the fields behind it do not
        // move.
        fields[0][position] = QChar(u'错');
        ReplaceDirectory(pkg, fields);
        const Result<PackageInfo> r = ReadPackage(pkg);
        EXPECT_FALSE(r.ok()) << position;
        EXPECT_EQ(r.detail(), "文件开头的标记不对,不是模板文件");
    }
    QStringList fields = fieldsOf(s);
    fields[0].chop(1);
    ReplaceDirectory(pkg, fields);
    EXPECT_FALSE(ReadPackage(pkg).ok());
    // The control: with the right fields written back the same way, the file is accepted, so the
    // refusals were not caused by the rewriting.
    ReplaceDirectory(pkg, fieldsOf(s));
    EXPECT_TRUE(ReadPackage(pkg).ok());
}

TEST_F(PackageReaderTest, TextAfterTheLastSeparatorChangesNothing) {
    const TemplateSource s = MakeSource(dir() + "/src", 1, 1, 0);
    const QString pkg = MakePackage(dir() + "/a.mpg", s);
    const Result<PackageInfo> before = ReadPackage(pkg);
    ASSERT_TRUE(before.ok());

    // The directory is put together by hand here because the bytes after the last separator are
    // what the test is about.
    QString text;
    for (const QString& f : fieldsOf(s))
        text += f + pf::kFieldSeparator;
    QByteArray tail = *pf::UnicodeToGbk(text);
    // Filler: code characters, digits, line breaks, invalid GBK bytes, to the end.
    const QByteArray junk =
        *pf::UnicodeToGbk(QStringLiteral("甲乙丙123\r\n露米\n")) + QByteArray("\x81\xff\x00", 3);
    // The junk holds no separator, so it adds no field. That matters because the last slot is
    // counted from the end, and one more field would shift it.
    while (tail.size() < pf::kDirectorySize)
        tail += junk;
    // The loop overshoots by part of a junk piece. The reader finds the directory by its distance
    // from the end of the file, so the length must be exact; the cut may also split a double-byte
    // character.
    tail.truncate(pf::kDirectorySize);
    ReplaceTail(pkg, tail);
    const Result<PackageInfo> after = ReadPackage(pkg);
    ASSERT_TRUE(after.ok()) << after.detail().toStdString();
    EXPECT_EQ(after->slots.size(), 1);
    EXPECT_EQ(after->slots[0].name, before->slots[0].name);
    EXPECT_EQ(after->songs[0].offset, before->songs[0].offset);
}

TEST_F(PackageReaderTest, FirstSongFollowsTheMovieWithoutBackgrounds) {
    const TemplateSource s = MakeSource(dir() + "/src", 0, 2, 1);
    const QString pkg = MakePackage(dir() + "/a.mpg", s, Payload('x', 77));
    const Result<PackageInfo> r = ReadPackage(pkg);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    EXPECT_TRUE(r->images.isEmpty());
    // The directory stores sizes for songs and lyrics but no offsets, so the reader has to add
    // them up. With no backgrounds the sum runs straight from the movie: 77 + 1000 = 1077, then
    // 1578 and 2080.
    EXPECT_EQ(r->songs[0].offset, QString::number(77 + 1000));
    EXPECT_EQ(r->songs[1].offset, QString::number(77 + 1000 + 501));
    EXPECT_EQ(r->lyrics[0].offset, QString::number(77 + 1000 + 501 + 502));
}

TEST_F(PackageReaderTest, LastSlotComesFromTheLastFourFields) {
    const TemplateSource one = MakeSource(dir() + "/src", 0, 0, 0, {{"zp1.jpg", "jpg", 10, 20}});
    const TemplateSource three =
        MakeSource(dir() + "/src", 0, 0, 0,
                   {{"zp1.jpg", "jpg", 11, 12}, {"zp2.png", "png", 21, 22}, {"zp3.jpg", "jpg", 31, 32}});
    const QString pkg = MakePackage(dir() + "/a.mpg", one);
    const QStringList junk = {Code("999"), Code("JAM"), QStringLiteral("not a field of any slot")};

    // D = 1: fields between the count and the last four are never read.
    QStringList f1 = fieldsOf(one);
    // With no files but the movie there are 15 fields: the signature, six for the movie, four
    // counts and four for the slot. The junk goes in after the first 11, right behind the slot
    // count.
    f1 = f1.mid(0, f1.size() - 4) + junk + f1.mid(f1.size() - 4);
    ReplaceDirectory(pkg, f1);
    Result<PackageInfo> r = ReadPackage(pkg);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    ASSERT_EQ(r->slots.size(), 1);
    EXPECT_EQ(r->slots[0].name, "ZP1.JPG");
    EXPECT_EQ(r->slots[0].height, "20");

    // D = 3: slots 0 and 1 by the running index, slot 2 from the end.
    QStringList f3 = fieldsOf(three);
    // Here the junk sits between the second and the third slot. A reader that simply ran on would
    // take "999" for the third slot's name.
    f3 = f3.mid(0, f3.size() - 4) + junk + f3.mid(f3.size() - 4);
    ReplaceDirectory(pkg, f3);
    r = ReadPackage(pkg);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    ASSERT_EQ(r->slots.size(), 3);
    EXPECT_EQ(r->slots[0].name, "ZP1.JPG");
    EXPECT_EQ(r->slots[1].type, "PNG");
    EXPECT_EQ(r->slots[1].width, "21");
    EXPECT_EQ(r->slots[2].name, "ZP3.JPG");
    EXPECT_EQ(r->slots[2].height, "32");

    // D = 0 still yields the one slot of the last four fields.
    QStringList f0 = fieldsOf(one);
    // Five from the end is the slot count, directly before the four fields of the single slot.
    f0[f0.size() - 5] = Code("0");
    ReplaceDirectory(pkg, f0);
    r = ReadPackage(pkg);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    EXPECT_EQ(r->slots.size(), 1);
}

TEST_F(PackageReaderTest, LineBreaksVanishFromScrambledFieldsAndStayInPlainOnes) {
    EXPECT_EQ(pf::DecodeScrambledField(Code("12") + "\r\n" + Code("34") + "\n"), "1234");
    EXPECT_EQ(pf::DecodePlainField(QStringLiteral("歌\r\n曲")), QStringLiteral("歌\r\n曲"));
    // The reader assembles lines with CR LF, whatever ended them in the file.
    EXPECT_EQ(pf::DirectoryText("a\nb\r\nc"), QStringLiteral("a\r\nb\r\nc\r\n"));

    const TemplateSource s = MakeSource(dir() + "/src", 1, 1, 0);
    const QString pkg = MakePackage(dir() + "/a.mpg", s);
    QStringList fields = fieldsOf(s);
    // Inserted after the first coded digit, so the number is broken in the middle and still has to
    // read as 1000.
    fields[2].insert(1, "\n");    // movie size, broken over two lines
    fields[10].insert(1, "\r\n"); // background size
    ReplaceDirectory(pkg, fields);
    Result<PackageInfo> r = ReadPackage(pkg);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    EXPECT_EQ(r->movieSize, "1000");
    EXPECT_EQ(r->images[0].size, "301");

    // A song name that keeps a line break would become a file name with a control
    // character: such a package is refused.
    fields = fieldsOf(s);
    // This is the song's name, a plain field: decoding does not strip the break as it does in a
    // scrambled one.
    fields[12] = QStringLiteral("歌\n曲");
    ReplaceDirectory(pkg, fields);
    r = ReadPackage(pkg);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.detail(), "歌曲的名字不安全");
}

TEST_F(PackageReaderTest, RefusesEveryMalformedPackage) {
    const TemplateSource s =
        MakeSource(dir() + "/src", 1, 1, 1, {{"zp1.jpg", "jpg", 3, 4}, {"zp2.jpg", "jpg", 5, 6}});
    const QString pkg = dir() + "/a.mpg";
    // Field indexes: 7 A, 8-10 image, 11 B, 12-16 song, 17 C, 18-20 lyric, 21 D, 22-29 slots.
    const QStringList good = fieldsOf(s);
    // The indexes in the cases are written out by hand. If the layout changes, this stops the test
    // before they hit the wrong fields: 1 + 6 + (1 + 3) + (1 + 5) + (1 + 3) + (1 + 8) = 30.
    ASSERT_EQ(good.size(), 30);
    // Gives a fresh copy of the good fields with the listed indexes replaced, so no case inherits
    // another's change.
    const auto with = [&](std::initializer_list<std::pair<int, QString>> changes) {
        QStringList f = good;
        for (const auto& [i, v] : changes)
            f[i] = v;
        return f;
    };
    const qint64 payload = 1000 + 301 + 501 + 201;
    // The length of the whole file, directory included. The range cases below go beyond this, not
    // merely beyond the payload.
    const qint64 total = payload + pf::kDirectorySize;
    struct Case {
        const char* what;
        QStringList fields;
        const char* error;
    };
    // The item number in a message is the field index, with the signature as 0. The count of 18
    // nines passes as a number, unlike the 19 digits above it, and has to fail against the fields
    // present. Three slots are claimed where two exist; unchecked, the last four fields would
    // serve twice. The song starts at 1301, so its size of total - 1301 + 1 ends exactly one byte
    // past the file.
    const QVector<Case> cases = {
        {"movie offset not a number", with({{1, Code("1A")}}), "目录第 1 项不是数字"},
        {"empty number", with({{3, QString()}}), "目录第 3 项不是数字"},
        {"number of line breaks only", with({{4, "\r\n"}}), "目录第 4 项不是数字"},
        {"number too long", with({{5, Code("1234567890123456789")}}), "目录第 5 项不是数字"},
        {"slot width not a number", with({{24, Code("P")}}), "目录第 24 项不是数字"},
        {"too many images", with({{7, Code("50")}}), "目录里的项目比它声明的数目少"},
        {"huge count", with({{11, Code("999999999999999999")}}), "目录里的项目比它声明的数目少"},
        {"too many slots", with({{21, Code("3")}}), "目录里的项目比它声明的数目少"},
        {"truncated", good.mid(0, 20), "目录里的项目比它声明的数目少"},
        {"movie past the end", with({{2, Code(QString::number(total + 1))}}), "动画超出了模板文件的结尾"},
        {"movie offset past the end", with({{1, Code(QString::number(total))}}), "动画超出了模板文件的结尾"},
        {"background past the end", with({{10, Code(QString::number(total))}}),
         "背景图片超出了模板文件的结尾"},
        {"song past the end", with({{14, Code(QString::number(total - 1000 - 301 + 1))}}),
         "歌曲超出了模板文件的结尾"},
        {"lyric past the end", with({{20, Code("999999999")}}), "歌词文件超出了模板文件的结尾"},
        {"empty background name", with({{8, QString()}}), "背景图片的名字不安全"},
        {"background name ..", with({{8, Code("..")}}), "背景图片的名字不安全"},
        {"song name with /", with({{12, "../../etc/x"}}), "歌曲的名字不安全"},
        {"song name with \\", with({{12, "a\\b"}}), "歌曲的名字不安全"},
        {"song name with NUL", with({{12, QString("a") + QChar(0) + "b"}}), "歌曲的名字不安全"},
        {"song name with tab", with({{12, "a\tb"}}), "歌曲的名字不安全"},
        {"empty song name", with({{12, QString()}}), "歌曲的名字不安全"},
        {"song type ..", with({{13, Code("..")}}), "歌曲的名字不安全"},
        {"lyric name ..", with({{18, ".."}}), "歌词文件的名字不安全"},
        {"lyric name with /", with({{18, "x/y"}}), "歌词文件的名字不安全"},
        {"first slot name empty", with({{22, QString()}}), "照片位置的名字不安全"},
        {"last slot name .", with({{26, Code(".")}}), "照片位置的名字不安全"},
        {"last slot name ..x", with({{26, Code("..Z")}}), "照片位置的名字不安全"},
    };
    for (const Case& c : cases) {
        MakePackage(pkg, s);
        ReplaceDirectory(pkg, c.fields);
        const Result<PackageInfo> r = ReadPackage(pkg);
        EXPECT_FALSE(r.ok()) << c.what;
        // Comparing the full message shows that the intended check refused the package and not an
        // earlier one.
        EXPECT_EQ(r.detail().toStdString(), c.error) << c.what;
    }
    // The untouched fields are valid, so every refusal above comes from its change.
    MakePackage(pkg, s);
    ReplaceDirectory(pkg, good);
    EXPECT_TRUE(ReadPackage(pkg).ok());
}

TEST_F(PackageReaderTest, RefusesShortAndUnreadablePackages) {
    const TemplateSource s = MakeSource(dir() + "/src", 0, 0, 0);
    QStringList fields = fieldsOf(s);
    const QByteArray directory = *DirectoryBytes(fields);

    // One byte less than a directory, the longest file that must still count as too short.
    const QString shortPkg = WriteBytes(dir() + "/short.mpg", directory.left(pf::kDirectorySize - 1));
    EXPECT_EQ(ReadPackage(shortPkg).detail(), "文件比模板目录还短,不是完整的模板文件");
    EXPECT_EQ(ReadPackage(WriteBytes(dir() + "/empty.mpg", {})).detail(),
              "文件比模板目录还短,不是完整的模板文件");
    EXPECT_EQ(ReadPackage(dir() + "/missing.mpg").detail(), "文件或文件夹不存在");
    EXPECT_EQ(ReadPackage(dir()).detail(), "不是普通文件"); // a folder is refused before opening

    // One byte more in front: the directory is still the last 89269 bytes.
    fields[1] = Code("1");
    // The fields now describe a movie of 0 bytes at offset 1, just behind the single "X", so they
    // hold for this file although it has no movie.
    fields[2] = Code("0");
    const QString exact = WriteBytes(dir() + "/exact.mpg", "X" + *DirectoryBytes(fields));
    EXPECT_TRUE(ReadPackage(exact).ok());
    // A directory shifted by one byte is not found.
    const QString shifted = WriteBytes(dir() + "/shifted.mpg", *DirectoryBytes(fields) + "X");
    EXPECT_FALSE(ReadPackage(shifted).ok());
}

TEST_F(PackageReaderTest, CutCopiesExactlyTheRangeAndReplacesTheTarget) {
    // The pattern rises by 7 per byte and repeats after 256, so a cut that starts one byte off
    // differs everywhere.
    const QByteArray bytes = Payload('c', 600000);
    const QString pkg = WriteBytes(dir() + "/p.bin", bytes);
    const QString target = WriteBytes(dir() + "/out/t.dll", QByteArray(900000, 'z'));
    struct Case {
        qint64 offset, size;
        bool ok;
    };
    // A range is good when neither number is negative and offset + size is at most 600000. An
    // empty range at the very end is allowed and gives an empty file. In the last case 1 plus the
    // largest qint64 does not fit in a qint64, so a check that simply adds the two could not catch
    // it.
    const QVector<Case> cases = {{0, 600000, true},      {1, 599999, true},
                                 {300001, 262145, true}, {599999, 1, true},
                                 {600000, 0, true},      {0, 600001, false},
                                 {600000, 1, false},     {-1, 5, false},
                                 {5, -1, false},         {1, std::numeric_limits<qint64>::max(), false}};
    for (const Case& c : cases) {
        // Known contents before each cut: a good cut must replace them fully, even with a shorter
        // or empty result, and a refused one must leave them alone, so the target cannot be
        // emptied before the range is checked.
        WriteBytes(target, "old contents");
        const Result<void> cut = CutEmbeddedFile(pkg, c.offset, c.size, target);
        const QString error = cut.detail();
        EXPECT_EQ(cut.ok(), c.ok) << c.offset << "+" << c.size;
        if (c.ok)
            EXPECT_EQ(ReadBytes(target), bytes.mid(c.offset, c.size)) << c.offset << "+" << c.size;
        else
            EXPECT_EQ(ReadBytes(target), "old contents") << c.offset << "+" << c.size;
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
    // The range 0 + 0 is valid in itself, so the refusal must come from the missing file.
    EXPECT_FALSE(CutEmbeddedFile(dir() + "/missing", 0, 0, target));
}

TEST(PackageFormat, CodeTableAndTextConversions) {
    const QString plain = pf::PlainAlphabet();
    EXPECT_EQ(plain.size(), 28);
    const auto coded = pf::EncodeScrambledField(plain);
    ASSERT_TRUE(coded.has_value());
    // Coding the whole alphabet and getting it back shows that no two characters share a code;
    // otherwise one of them would come back as the other.
    EXPECT_EQ(pf::DecodeScrambledField(*coded), plain);
    for (QChar c : *coded)
        EXPECT_EQ(pf::UnicodeToGbk(QString(c))->size(), 2); // double-byte GBK characters
    EXPECT_EQ(pf::EncodeScrambledField("zp1.jpg"), pf::EncodeScrambledField("ZP1.JPG"));
    // Coding fails as a whole on a character without a code, whereas decoding below just drops
    // what it does not know.
    EXPECT_FALSE(pf::EncodeScrambledField("a/b").has_value());
    EXPECT_EQ(pf::DecodeScrambledField("x1" + *coded + " \t"), plain); // unknown characters vanish

    const QString sig = pf::SignatureText();
    EXPECT_EQ(sig.size(), 21);
    // 21 characters of two bytes each.
    EXPECT_EQ(pf::UnicodeToGbk(sig)->size(), 42);
    EXPECT_EQ(*pf::UnicodeToGbk(QString(pf::kFieldSeparator)), QByteArray("\xB6\x94"));
    EXPECT_EQ(pf::GbkToUnicode(*pf::UnicodeToGbk(sig)), sig);
    // A lead byte at the end of the data has no second byte and becomes one replacement character.
    EXPECT_EQ(pf::GbkToUnicode(QByteArray("a\x81", 2)), QStringLiteral("a\uFFFD"));
    // The literal is split because "\xFFb" would be read as a single hex escape. 0xFF starts no
    // GBK pair, so the "b" after it must survive.
    EXPECT_EQ(pf::GbkToUnicode(QByteArray("\xFF"
                                          "b",
                                          2)),
              QStringLiteral("\uFFFDb"));
    // A separator ends a field instead of standing between two, so text behind the last one is no
    // field. The junk test above depends on this.
    EXPECT_EQ(pf::SplitFields(QStringLiteral("a稊b稊tail")), QStringList({"a", "b"}));
}

} // namespace

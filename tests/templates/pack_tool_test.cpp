/*
 * Runs the lumivex-pack tool as a separate process and judges it from outside, by exit code,
 * printed text and the files it leaves. writeSource lays out a small template folder in a
 * temporary directory, pack runs one command on it and decodes what was printed, and the tests
 * compare that with the bytes that went in. Sizes and names set in writeSource come back as
 * literals in the expectations, so the two must change together. Tests share no state, but within
 * a test later steps use files that earlier ones wrote.
 */
#include "package_fixture.h"
#include "support/media_tools.h"
#include "templates/package_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

struct ToolRun {
    int exitCode;
    QString out, err;
};

ToolRun pack(const QStringList& args) {
    const ToolResult r = RunTool(kPackTool, args);
    // A run that did not finish is reported here without stopping the test; the -1 is still handed
    // on, so the caller's own check of the exit code fails as well.
    EXPECT_NE(r.exitCode, -1) << "lumivex-pack did not finish";
    return {r.exitCode, QString::fromUtf8(r.stdOut), r.errorText};
}

// A source folder with a manifest, as documented in docs/template_format.md.
QString writeSource(const QString& dir) {
    WriteBytes(dir + "/movie.json", R"({"v":"5.7.0","fr":25,"ip":0,"op":250,"w":352,"h":288,"layers":[]})");
    // The sizes 1234 and 4321 reappear in the inspect test, both as sizes and as steps between
    // offsets. The seeds differ, so a cut from the wrong place shows.
    WriteBytes(dir + "/bg1.jpg", Payload('b', 1234));
    WriteBytes(dir + "/tune.mp3", Payload('s', 4321));
    WriteBytes(dir + "/tune.lrc", "[00:01.00]la la\r\n");
    // The song and the lyric carry a name that differs from their file name, which lets the
    // extract step show that output files are named after the entry and not after the source file.
    const QJsonObject manifest{
        {"name", "Garden"},
        {"durationFrames", 250},
        {"frameRate", 25},
        {"width", 352},
        {"height", 288},
        {"movie", "movie.json"},
        {"backgrounds", QJsonArray{QJsonObject{{"name", "bg1"}, {"type", "jpg"}, {"file", "bg1.jpg"}}}},
        {"songs",
         QJsonArray{QJsonObject{
             {"name", "小曲"}, {"type", "MP3"}, {"file", "tune.mp3"}, {"time1", "0"}, {"time2", "10"}}}},
        {"lyrics", QJsonArray{QJsonObject{{"name", "小曲"}, {"type", "LRC"}, {"file", "tune.lrc"}}}},
        {"slots",
         QJsonArray{QJsonObject{{"name", "zp1.jpg"}, {"type", "jpg"}, {"width", 200}, {"height", 150}},
                    QJsonObject{{"name", "zp2.png"}, {"type", "png"}, {"width", 120}, {"height", 90}}}}};
    // The tests edit this JSON as text. That works while "200", "150", "zp1.jpg" and "bg1.jpg"
    // each occur once in it; a new value containing one of them would be changed too.
    WriteBytes(dir + "/template.json", QJsonDocument(manifest).toJson());
    return dir;
}

TEST(PackTool, PacksInspectsAndExtracts) {
    QTemporaryDir tmp;
    const QString src = writeSource(tmp.path() + "/src");
    const QString preview = WriteBytes(tmp.path() + "/preview.mpg", Payload('p', 999));
    const QString pkg = tmp.path() + "/Garden.mpg";
    ToolRun r = pack({"pack", src, pkg, "--preview", preview});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The 200 x 150 jpg slot would crop a photo to a band; png slots keep the whole photo.
    EXPECT_TRUE(r.err.contains(QStringLiteral("注意：照片位置 zp1.jpg(200 × 150)只留下")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("zp2.png")) << r.err.toStdString();
    const QByteArray manifest = ReadBytes(src + "/template.json");
    // Doubling the slot to 400 x 300 keeps its 4 : 3 shape, so it is the size that makes the
    // notice go away. The edit is made on a copy, and the original bytes stay in manifest.
    WriteBytes(src + "/template.json", QByteArray(manifest).replace("200", "400").replace("150", "300"));
    EXPECT_FALSE(
        pack({"pack", src, tmp.path() + "/large.mpg", "--no-preview"}).err.contains(QStringLiteral("注意")));
    // The repacking at the end compares whole packages, so the source folder must hold the first
    // manifest again.
    WriteBytes(src + "/template.json", manifest);

    r = pack({"inspect", pkg});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const qint64 movieSize = QFileInfo(src + "/movie.json").size();
    // The leading bytes: the clip as it is (a clip that is no MPEG takes no package mark).
    const qint64 lead = 999;
    // Files lie one after the other behind the clip. The movie is 65 bytes long, so the background
    // starts at 999 + 65 = 1064, the song at 1064 + 1234 = 2298 and the lyric at 2298 + 4321 =
    // 6619.
    const QString bg = QString::number(lead + movieSize), song = QString::number(lead + movieSize + 1234),
                  lrc = QString::number(lead + movieSize + 1234 + 4321);
    // The second column is 1 even for the second slot, so it does not number the rows. Background
    // and slot names are expected in small letters although the reader decodes them to capitals;
    // song and lyric types stay in capitals. The lyric's 17 bytes are 10 for the time tag, 5 for
    // the words and 2 for CR LF.
    const QStringList expected = {
        "moban_suiListView\t1\tGarden\t" + QString::number(lead) + "\t" + QString::number(movieSize) +
            "\tmpg\t250\t25\t352\t288\t" + pkg,
        "zhaopian_suiListView\t1\tbg1\tjpg\t" + bg + "\t1234",
        "yinyue_suiListView\t1\t小曲\tMP3\t" + song + "\t4321\t0\t10",
        "lrc_suiListView\t1\t小曲\tLRC\t" + lrc + "\t17",
        "zhaopiandaxiao_suiListView\t1\tzp1.jpg\tjpg\t200\t150\t0\t0",
        "zhaopiandaxiao_suiListView\t1\tzp2.png\tpng\t120\t90\t0\t0",
    };
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), expected);

    r = pack({"extract", pkg, tmp.path() + "/out"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // An extracted file is called by its entry name plus its type in small letters, so tune.mp3
    // comes out as 小曲.mp3. The clip and the movie get fixed names.
    const QVector<std::pair<QString, QByteArray>> files = {{"preview.mpg", ReadBytes(preview)},
                                                           {"movie.json", ReadBytes(src + "/movie.json")},
                                                           {"bg1.jpg", ReadBytes(src + "/bg1.jpg")},
                                                           {"小曲.mp3", ReadBytes(src + "/tune.mp3")},
                                                           {"小曲.lrc", ReadBytes(src + "/tune.lrc")}};
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ReadBytes(tmp.path() + "/out/" + name), bytes) << name.toStdString();

    // Packed again with the extracted clip, the package is the same.
    r = pack({"pack", src, tmp.path() + "/again.mpg", "--preview", tmp.path() + "/out/preview.mpg"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // This covers the directory as well as the payload, so equal input has to give equal bytes; a
    // time stamp or random filler in the package would break it.
    EXPECT_EQ(ReadBytes(tmp.path() + "/again.mpg"), ReadBytes(pkg));
}

TEST(PackTool, RefusesBadInputWithAReason) {
    QTemporaryDir tmp;
    const QString src = writeSource(tmp.path() + "/src");
    const QString pkg = tmp.path() + "/Garden.mpg";
    ASSERT_EQ(pack({"pack", src, pkg}).exitCode, 0);
    // The blanks are exactly as long as the directory, so the file keeps its length and is refused
    // for its signature, not for being too short.
    ReplaceTail(pkg, QByteArray(package_format::kDirectorySize, ' '));
    for (const QString& command : {QStringLiteral("inspect"), QStringLiteral("extract")}) {
        QStringList args{command, pkg};
        if (command == "extract")
            args << tmp.path() + "/out";
        const ToolRun r = pack(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith("导入的模板不正确.\n")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("“%1”：文件开头的标记不对").arg(pkg)))
            << r.err.toStdString();
    }

    // A slot name outside the code table, and a missing file, stop the packer.
    QByteArray manifest = ReadBytes(src + "/template.json");
    // Both edits start from the untouched manifest, so each run meets one fault and the message
    // can be tied to it.
    WriteBytes(src + "/template.json", QByteArray(manifest).replace("zp1.jpg", "photo_1.jpg"));
    ToolRun r = pack({"pack", src, tmp.path() + "/x.mpg"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("photo_1.jpg")) << r.err.toStdString();
    WriteBytes(src + "/template.json", QByteArray(manifest).replace("bg1.jpg", "nothere.jpg"));
    r = pack({"pack", src, tmp.path() + "/x.mpg"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("nothere.jpg")) << r.err.toStdString();
    // Both failed runs aimed at this path, so one check at the end covers them.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/x.mpg"));
    // An unknown command gives 2, which sets it apart from the 1 of a known command that fails.
    EXPECT_EQ(pack({"frobnicate"}).exitCode, 2);
}

TEST(PackTool, SaysWhatIsWrongWithAManifestOrPackageItCannotRead) {
    QTemporaryDir tmp;
    const QString src = writeSource(tmp.path() + "/src");
    const QString manifest = src + "/template.json";
    const QString pipe = tmp.path() + "/pipe.mpg";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* what;
        QByteArray manifest; // empty: the manifest is a pipe
        QStringList args;
        // A part of the expected message, not the whole of it.
        QString says;
    } cases[] = {
        {"array", "[1, 2]", {"pack", src, tmp.path() + "/x.mpg"}, "不是一个 JSON 对象"},
        {"broken", "{\"name\": ", {"pack", src, tmp.path() + "/x.mpg"}, "不是有效的 JSON"},
        {"pipe manifest",
         {},
         {"pack", src, tmp.path() + "/x.mpg"},
         QStringLiteral("无法读取“%1”：不是普通文件").arg(manifest)},
        {"pipe package", "{}", {"inspect", pipe}, QStringLiteral("模板文件“%1”：不是普通文件").arg(pipe)},
        {"pipe extract",
         "{}",
         {"extract", pipe, tmp.path() + "/out"},
         QStringLiteral("模板文件“%1”：不是普通文件").arg(pipe)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The path must be free before each case: mkfifo fails on an existing file, and opening a
        // pipe left by the case before for writing would block until somebody reads it.
        QFile::remove(manifest);
        // The two package cases never name the source folder; their "{}" merely keeps them out of
        // this branch.
        if (c.manifest.isEmpty())
            ASSERT_EQ(::mkfifo(QFile::encodeName(manifest).constData(), 0600), 0);
        else
            WriteBytes(manifest, c.manifest);
        // A pipe opened for reading would wait for a writer: the run has a time limit.
        const ToolResult r = RunTool(kPackTool, c.args, {}, 30000);
        // pack() takes -1 for a run that did not finish, so asking for exactly 1 tells a refusal
        // from a hang on the pipe.
        EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
        EXPECT_TRUE(r.errorText.contains(c.says)) << r.errorText.toStdString();
        // Qt's JSON parser gives this text when parsing succeeded. "[1, 2]" is valid JSON but no
        // object, so a message built from the parser's error would end in it.
        EXPECT_FALSE(r.errorText.contains("no error occurred")) << r.errorText.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/x.mpg"));
    }
}

TEST(PackTool, NeverWritesOverItsInputs) {
    QTemporaryDir tmp;
    const QString src = writeSource(tmp.path() + "/src");
    const QString preview = WriteBytes(tmp.path() + "/clip.mpg", Payload('p', 999));
    // The folder has to exist for the path sub/../tune.lrc to resolve.
    QDir().mkpath(src + "/sub");
    const QString link = tmp.path() + "/link.mpg", hard = tmp.path() + "/hard.mpg";
    ASSERT_TRUE(QFile::link(src + "/bg1.jpg", link));
    // A hard link has no target to follow: comparing paths, even resolved ones, cannot show that
    // it is tune.mp3, so the files themselves must be compared.
    ASSERT_EQ(::link(QFile::encodeName(src + "/tune.mp3").constData(), QFile::encodeName(hard).constData()),
              0);
    // A package named as the clip it leads with, and one whose extraction folder links back to it.
    const QString own = tmp.path() + "/own/preview.mpg", linked = tmp.path() + "/linked.mpg";
    QDir().mkpath(tmp.path() + "/own");
    // The clip is extracted as preview.mpg, so extracting this package into its own folder would
    // land on the package.
    ASSERT_EQ(pack({"pack", src, own, "--preview", preview}).exitCode, 0);
    ASSERT_EQ(pack({"pack", src, linked, "--preview", preview}).exitCode, 0);
    QDir().mkpath(tmp.path() + "/out");
    // Extraction writes a movie.json, and through this link that write would end up in the package
    // being read.
    ASSERT_TRUE(QFile::link(linked, tmp.path() + "/out/movie.json"));

    // The target is in turn a source file by its plain path, by a detour, by a symbolic link and
    // by a hard link, then the preview clip; the last two cases are extractions that would hit
    // their own package.
    const struct {
        QStringList args;
        QString input; // stays as it was
    } cases[] = {
        {{"pack", src, src + "/movie.json", "--no-preview"}, src + "/movie.json"},
        {{"pack", src, src + "/template.json", "--no-preview"}, src + "/template.json"},
        {{"pack", src, src + "/sub/../tune.lrc", "--no-preview"}, src + "/tune.lrc"},
        {{"pack", src, link, "--no-preview"}, src + "/bg1.jpg"},
        {{"pack", src, hard, "--no-preview"}, src + "/tune.mp3"},
        {{"pack", src, preview, "--preview", preview}, preview},
        {{"extract", own, tmp.path() + "/own"}, own},
        {{"extract", linked, tmp.path() + "/out"}, linked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QByteArray before = ReadBytes(c.input);
        // The listing does not go into subfolders, so own and out are listed separately below.
        const QStringList listed = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const ToolRun r = pack(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("会覆盖输入文件"))) << r.err.toStdString();
        EXPECT_EQ(ReadBytes(c.input), before);
        // Nothing else was written either: no part of an extraction, no temporary file.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), listed);
        EXPECT_EQ(QDir(tmp.path() + "/own").entryList(QDir::Files), QStringList{"preview.mpg"});
        // System makes the listing include links whose target is gone, so the link is seen even if
        // the package behind it were lost.
        EXPECT_EQ(QDir(tmp.path() + "/out").entryList(QDir::Files | QDir::System), QStringList{"movie.json"});
    }
}

} // namespace

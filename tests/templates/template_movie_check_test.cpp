// A package's own numbers are outside input: its frame count is checked against its movie, and
// a movie beyond the player's bounds makes the package invalid at import, with its reason.
#include "model/project.h"
#include "package_fixture.h"
#include "storage/paths.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "templates/template_import.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// A package whose directory says `claimed` frames around a movie of `movie` (bytes).
QString Package(const QString& dir, const QString& name, qint64 claimed, const QByteArray& movie,
                QVector<TemplateSource::Slot> slots = {{"zp1.jpg", "jpg", 320, 240}}) {
    // `claimed` goes into the package's directory only; the movie that MakeSource() would supply
    // is replaced on the next line, so the two can disagree.
    TemplateSource s = MakeSource(dir + "/" + name, 1, 0, 0, slots, claimed);
    s.movieFile = WriteBytes(dir + "/" + name + "/movie.json", movie);
    return MakePackage(dir + "/" + name + ".mpg", s);
}

// Each case imports one package into the same project, so accepted templates add up from case to
// case. A refused one must give exactly one error and one message with the same reason, and must
// leave no folder behind.
TEST(TemplateMovieCheck, ThePackageIsRefusedUnlessItsMovieCanBePlayedAsItSays) {
    TempDrive drive;
    QTemporaryDir tmp;
    Project project;
    drive.prepare(project);
    // A well-formed movie of 250 frames, the number its package claims, with one small rectangle.
    // Its repeater asks for 1e9 copies, so the copy count is the only ground for refusal.
    const QByteArray repeater =
        R"({"v":"5.5.2","fr":25,"ip":0,"op":250,"w":352,"h":288,"layers":[{"ty":4,"ind":1,"ip":0,"op":250,"st":0,)"
        R"("ks":{},"shapes":[{"ty":"rc","d":1,"p":{"a":0,"k":[9,9]},"s":{"a":0,"k":[4,4]},"r":{"a":0,"k":0}},)"
        R"({"ty":"rp","c":{"a":0,"k":1e9},"o":{"a":0,"k":0},"tr":{"ty":"tr","p":{"a":0,"k":[1,0]},)"
        R"("a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"so":{"a":0,"k":100},"eo":{"a":0,"k":100}}}]}]})";
    // The frame count is right here too, but the picture's folder "../../../" climbs three levels
    // up from the movie's own place.
    const QByteArray escape =
        R"({"v":"5.5.2","fr":25,"ip":0,"op":250,"w":352,"h":288,"assets":[{"id":"i","w":40,"h":40,"u":"../../../",)"
        R"("p":"x.png","e":0}],"layers":[{"ty":2,"ind":1,"refId":"i","ip":0,"op":250,"st":0,"ks":{}}]})";
    // The frame counts probe both sides of the limit. One frame too many is accepted, 251 against
    // 250, but far larger claims are not: 2*10^9 still fits a signed 32-bit integer, while
    // 999999999999999999 needs 64 bits. A claim of 0 is refused although it is only one away from
    // its movie's single frame, so the tolerance does not cover an empty template.
    struct Case {
        const char* name;
        qint64 claimed;
        QByteArray movie;
        QVector<TemplateSource::Slot> slots;
        const char* reason; // nullptr: imported
    } cases[] = {
        {"as many frames as its movie", 250, MovieBytes(250), {{"zp1.jpg", "jpg", 320, 240}}, nullptr},
        {"one frame more than its movie", 251, MovieBytes(250), {{"zp1.jpg", "jpg", 320, 240}}, nullptr},
        {"999999999999999999 frames",
         999999999999999999LL,
         MovieBytes(250),
         {{"zp1.jpg", "jpg", 320, 240}},
         "动画却有 250 帧"},
        {"2*10^9 frames", 2000000000, MovieBytes(250), {{"zp1.jpg", "jpg", 320, 240}}, "动画却有 250 帧"},
        {"2*10^7 frames", 20000000, MovieBytes(250), {{"zp1.jpg", "jpg", 320, 240}}, "动画却有 250 帧"},
        {"0 frames", 0, MovieBytes(1), {{"zp1.jpg", "jpg", 320, 240}}, "没有画面"},
        {"a repeater of 10^9 copies", 250, repeater, {{"zp1.jpg", "jpg", 320, 240}}, "复制器"},
        {"a picture outside its folder", 250, escape, {{"zp1.jpg", "jpg", 320, 240}}, "文件夹之外"},
        {"a slot of 30000 x 30000", 250, MovieBytes(250), {{"zp1.jpg", "jpg", 30000, 30000}}, "照片位置"},
        {"not a movie", 250, Payload('m', 1000), {{"zp1.jpg", "jpg", 320, 240}}, "动画无法播放"},
    };
    // Also predicts the next number: with two templates accepted, a refused package would have
    // become template 3.
    int expectedCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so that its messages belong to this import alone.
        RecordingJobHost host;
        const QString package =
            Package(tmp.path(), QString::fromLatin1(c.name).replace(' ', '_'), c.claimed, c.movie, c.slots);
        const TemplateImportResult r = ImportTemplates(project, {package}, host);
        if (!c.reason) {
            ++expectedCount;
            EXPECT_EQ(r.imported, 1) << r.details().join('\n').toStdString();
            EXPECT_TRUE(host.messages.isEmpty());
            // The checks below are for refused packages only.
            continue;
        }
        EXPECT_EQ(r.imported, 0);
        ASSERT_EQ(host.messages.size(), 1);
        ASSERT_EQ(r.errors.size(), 1);
        EXPECT_EQ(host.messages[0].text, "导入的模板不正确.\n" + r.errors[0].detail);
        EXPECT_EQ(r.errors[0].kind, Error::Kind::Format);
        EXPECT_EQ(r.errors[0].path, package);
        const QString& error = r.errors[0].detail;
        EXPECT_TRUE(error.startsWith(QStringLiteral("模板文件“%1”：").arg(package))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        // The folder of the number this package would have taken must not exist.
        EXPECT_FALSE(QFileInfo::exists(TemplateFolder(project, expectedCount + 1)));
    }
    // Refused packages changed neither the counter nor the template table.
    EXPECT_EQ(project.templateCount, expectedCount);
    EXPECT_EQ(project.moban_suiListView.count(), expectedCount);
}

// Calls the movie check directly, without an import, to compare the error kinds: Read when the
// package cannot be opened, Format when its content is wrong.
TEST(TemplateMovieCheck, TellsAMovieThatCannotBeReadFromOneThatIsWrong) {
    QTemporaryDir tmp;
    const Result<PackageInfo> good = ReadPackage(Package(tmp.path(), "good", 50, MovieBytes(50)));
    ASSERT_TRUE(good) << good.detail().toStdString();
    const QString notMovie = Package(tmp.path(), "notmovie", 50, Payload('m', 1000));
    // Reading the package succeeds although its movie is only filler bytes; the movie is judged
    // later, by CheckTemplateMovie().
    const Result<PackageInfo> wrong = ReadPackage(notMovie);
    ASSERT_TRUE(wrong) << wrong.detail().toStdString();
    // Nothing creates this file, so any attempt to read it fails.
    const QString gone = tmp.path() + "/gone.mpg";
    // The case without frames also points at the missing file. It must still report Format and not
    // Read, which shows that the frame count is checked before the package is opened.
    struct Case {
        const char* name;
        PackageInfo info;
        QString packagePath;
        Error::Kind kind;
        const char* reason;
    } cases[] = {
        {"no frames",
         [&] {
             // Works on a copy, so `good` keeps its 50 frames for the later cases and the final
             // check.
             PackageInfo p = *good;
             p.durationFrames = "0";
             return p;
         }(),
         gone, Error::Kind::Format, "没有画面"},
        {"package gone", *good, gone, Error::Kind::Read, "无法读取模板里的动画"},
        {"not a movie", *wrong, notMovie, Error::Kind::Format, "动画无法播放"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> checked = CheckTemplateMovie(c.info, c.packagePath, tmp.path());
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().kind, c.kind) << checked.detail().toStdString();
        EXPECT_EQ(checked.error().path, c.packagePath);
        EXPECT_TRUE(checked.detail().contains(QString::fromUtf8(c.reason))) << checked.detail().toStdString();
    }
    // The unchanged info with its real package passes, so the failures above come from what each
    // case altered.
    EXPECT_TRUE(CheckTemplateMovie(*good, tmp.path() + "/good.mpg", tmp.path()));
}

TEST(TemplateMovieCheck, ATemplateOfNoFramesDoesNotHideTheOnesAfterIt) {
    TempDrive drive;
    QTemporaryDir tmp;
    Project project;
    drive.prepare(project);
    RecordingJobHost host;
    // The empty package comes first on purpose: its refusal must neither end the import nor use up
    // number 1.
    const TemplateImportResult r = ImportTemplates(
        project,
        {Package(tmp.path(), "empty", 0, MovieBytes(1)), Package(tmp.path(), "next", 50, MovieBytes(50))},
        host);
    EXPECT_EQ(r.imported, 1);
    ASSERT_EQ(project.moban_suiListView.count(), 1);
    EXPECT_EQ(project.moban_suiListView.subItem(0, 0), "next");
    EXPECT_EQ(project.moban_suiListView.caption(0), "1");
}

} // namespace

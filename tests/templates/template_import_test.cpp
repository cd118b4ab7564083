/*
 * Runs imports on packages built in a temporary folder and checks what they leave in the project:
 * table rows, template folders, the summary list, the time label, and the messages sent to the job
 * host. Valid packages take consecutive numbers, and a refused one takes none and does not stop
 * those after it. The fixture supplies the project, the host and the folder, and repeated imports
 * within one test build on the same project. A last table of cases checks the text for the stage
 * shape by itself.
 */
#include "model/project.h"
#include "package_fixture.h"
#include "storage/paths.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "templates/template_import.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// The base fixture holds `project`, `host` and `tmp`; this class adds packages made to order. With
// the default 250 frames at 25 per second a template lasts 10 seconds, which the time label shows
// as 00:10.
class TemplateImportTest : public TemplateProjectTest {
  protected:
    // A package named `name`.mpg with the given contents.
    QString package(const QString& name, int images, int songs, int lyrics,
                    QVector<TemplateSource::Slot> slots = {{"zp1.jpg", "jpg", 320, 240}},
                    qint64 frames = 250) {
        const TemplateSource s = MakeSource(tmp.path() + "/" + name, images, songs, lyrics, slots, frames);
        // The 2048 bytes passed here come before the movie, so its offset in the package is 2048
        // and not 0.
        return MakePackage(tmp.path() + "/" + name + ".mpg", s, Payload('v', 2048));
    }
    // Overwrites the directory at the end of an otherwise good package. The file can still be
    // opened and read, so the refusal is about its format.
    QString invalidPackage(const QString& name) {
        const QString path = package(name, 0, 0, 0);
        ReplaceTail(path, QByteArray(package_format::kDirectorySize, 'x'));
        return path;
    }
    QStringList captions(const TextTable& t) {
        QStringList out;
        for (int i = 0; i < t.count(); ++i)
            out << t.caption(i);
        return out;
    }
};

TEST_F(TemplateImportTest, TwoPackagesGetNumbersRowsFoldersAndSummary) {
    const QString a = package(
        "Spring", 2, 1, 1,
        {{"zp1.jpg", "jpg", 320, 240}, {"zp2.jpg", "jpg", 300, 200}, {"zp3.png", "png", 100, 80}}, 1500);
    // The slot name is given in capitals to show that the import stores it in lower case. The 128
    // frames last 5.12 seconds, and the summary drops the fraction: 00:05.
    const QString b = package("Autumn", 0, 0, 0, {{"ZP1.JPG", "jpg", 640, 480}}, 128);
    const TemplateImportResult r = ImportTemplates(project, {a, b}, host);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.invalid, 0);
    EXPECT_TRUE(r.errors.isEmpty()) << r.details().join("\n").toStdString();
    EXPECT_TRUE(host.messages.isEmpty());
    // One step for each package and one for each slot row present at the start, here 2 + 0.
    EXPECT_EQ(host.maximum, 2);
    EXPECT_EQ(host.progress(), 2);
    EXPECT_EQ(project.templateCount, 2);

    // The parts lie one after another: the movie at 2048 is 1000 long, so bg1 starts at 3048; bg1
    // is 301 long, so bg2 starts at 3349; its 302 bytes put the song at 3651, and the song's 501
    // put the lyric at 4152.
    const qint64 movie = 2048;
    ASSERT_EQ(project.moban_suiListView.count(), 2);
    EXPECT_EQ(project.moban_suiListView.row(0), QStringList({"1", "Spring", QString::number(movie), "1000",
                                                             "mpg", "1500", "25", "352", "288", a}));
    EXPECT_EQ(project.moban_suiListView.row(1).mid(0, 2), QStringList({"2", "Autumn"}));
    EXPECT_EQ(project.moban_suiListView.subItem(1, 8), b);

    ASSERT_EQ(project.zhaopian_suiListView.count(), 2);
    EXPECT_EQ(project.zhaopian_suiListView.row(0), QStringList({"1", "bg1", "png", "3048", "301"}));
    EXPECT_EQ(project.zhaopian_suiListView.row(1), QStringList({"1", "bg2", "jpg", "3349", "302"}));
    ASSERT_EQ(project.yinyue_suiListView.count(), 1);
    EXPECT_EQ(project.yinyue_suiListView.row(0),
              QStringList({"1", "歌曲1", "MP3", "3651", "501", "0:12", "3"}));
    ASSERT_EQ(project.lrc_suiListView.count(), 1);
    EXPECT_EQ(project.lrc_suiListView.row(0), QStringList({"1", "歌词1", "LRC", "4152", "201"}));
    ASSERT_EQ(project.zhaopiandaxiao_suiListView.count(), 4);
    // The last two cells start as "0"; they hold the state of the fitted photo.
    EXPECT_EQ(project.zhaopiandaxiao_suiListView.row(2),
              QStringList({"1", "zp3.png", "png", "100", "80", "0", "0"}));
    EXPECT_EQ(project.zhaopiandaxiao_suiListView.row(3),
              QStringList({"2", "zp1.jpg", "jpg", "640", "480", "0", "0"}));

    // Folders for both; background pictures as name + ".dll", whatever their type.
    EXPECT_TRUE(QFileInfo(TemplateFolder(project, 1)).isDir());
    EXPECT_TRUE(QFileInfo(TemplateFolder(project, 2)).isDir());
    EXPECT_TRUE(TemplateFolder(project, 2).endsWith("vardex/vaxo/xj_t/xj_t2"));
    EXPECT_EQ(ReadBytes(TemplateFolder(project, 1) + "/bg1.dll"), ReadBytes(tmp.path() + "/Spring/bg1"));
    EXPECT_EQ(ReadBytes(TemplateFolder(project, 1) + "/bg2.dll"), ReadBytes(tmp.path() + "/Spring/bg2"));
    // A template without background pictures still gets its folder, but an empty one.
    EXPECT_EQ(QDir(TemplateFolder(project, 2)).entryList(QDir::Files), QStringList());

    // Summary: name, stage shape, duration, slot count; 1500 frames show as 01:00.
    ASSERT_EQ(project.form1.suiListView1.count(), 2);
    EXPECT_EQ(project.form1.suiListView1.row(0), QStringList({"Spring", "4:3 横屏", "01:00", "3"}));
    EXPECT_EQ(project.form1.suiListView1.row(1), QStringList({"Autumn", "4:3 横屏", "00:05", "1"}));
    // The time is that of the first template alone, not the sum of both.
    EXPECT_EQ(project.form1.Label_xianshishijian, "00:00     01:00");
    EXPECT_EQ(project.selectedSlot, 1);
}

TEST_F(TemplateImportTest, InvalidPackageBetweenValidOnesIsReportedAndSkipped) {
    const QString a = package("A", 1, 0, 0), bad = invalidPackage("Bad"), c = package("C", 1, 0, 0);
    const QString missing = tmp.path() + "/missing.mpg";
    const TemplateImportResult r = ImportTemplates(project, {a, bad, missing, c}, host);
    EXPECT_EQ(r.imported, 2);
    // The missing file counts as invalid too; only the error kind tells the two apart.
    EXPECT_EQ(r.invalid, 2);
    // Each refusal names its package: a damaged one by its format, a missing one as unreadable.
    ASSERT_EQ(r.errors.size(), 2);
    EXPECT_EQ(r.errors[0].kind, Error::Kind::Format);
    EXPECT_EQ(r.errors[0].path, QFileInfo(bad).absoluteFilePath());
    EXPECT_EQ(r.errors[1].kind, Error::Kind::Read);
    EXPECT_EQ(r.errors[1].path, missing);
    EXPECT_TRUE(r.errors[1].detail.startsWith(QStringLiteral("模板文件“%1”：").arg(missing)))
        << r.errors[1].detail.toStdString();
    // One message for each refusal, in the same order as the errors, so index i pairs them.
    ASSERT_EQ(host.messages.size(), 2);
    for (qsizetype i = 0; i < host.messages.size(); ++i) {
        const auto& m = host.messages[i];
        EXPECT_EQ(m.caption, "导入模板");
        EXPECT_EQ(m.text, "导入的模板不正确.\n" + r.errors[i].detail);
        EXPECT_EQ(m.buttons, QStringList({"确定"}));
    }
    // "C" becomes number 2 although it was fourth in the list: refused packages leave no gap in
    // the numbers.
    EXPECT_EQ(captions(project.moban_suiListView), QStringList({"1", "2"}));
    EXPECT_EQ(project.moban_suiListView.subItem(1, 0), "C");
    EXPECT_EQ(captions(project.zhaopian_suiListView), QStringList({"1", "2"}));
    EXPECT_EQ(captions(project.zhaopiandaxiao_suiListView), QStringList({"1", "2"}));
    EXPECT_TRUE(QFileInfo::exists(TemplateFolder(project, 2) + "/bg1.dll"));
    EXPECT_FALSE(QFileInfo::exists(TemplateFolder(project, 3)));
}

TEST_F(TemplateImportTest, LaterImportsContinueTheNumbersAndFreshFolders) {
    ImportTemplates(project, {package("A", 0, 0, 0), package("B", 0, 0, 0), package("C", 0, 0, 0)}, host);
    // A folder left over from an earlier template 4 holds nothing of the new one.
    WriteBytes(TemplateFolder(project, 4) + "/zp1.jpg", "stale photo");
    ImportTemplates(project, {package("D", 1, 0, 0)}, host);
    EXPECT_EQ(project.templateCount, 4);
    EXPECT_EQ(project.moban_suiListView.caption(3), "4");
    EXPECT_EQ(project.moban_suiListView.subItem(3, 0), "D");
    // The stale photo is gone and only the new background is there, so the folder is emptied
    // before it is filled.
    EXPECT_EQ(QDir(TemplateFolder(project, 4)).entryList(QDir::Files), QStringList({"bg1.dll"}));
    EXPECT_EQ(project.form1.suiListView1.count(), 4);
    EXPECT_EQ(project.form1.Label_xianshishijian, "00:00     00:10");
    EXPECT_EQ(host.maximum, 1 + 3); // files + slot rows present at the start
}

TEST_F(TemplateImportTest, PhotoAssignmentRunsOnlyWhenPhotosExist) {
    int calls = 0;
    // The -1 stands for "not called", which a count of 0 rows could not be told from.
    int slotRowsSeen = -1;
    const auto assign = [&] {
        ++calls;
        slotRowsSeen = project.zhaopiandaxiao_suiListView.count();
    };
    ImportTemplates(project, {package("A", 0, 0, 0)}, host, assign);
    EXPECT_EQ(calls, 0);

    // One imported photo is enough for the callback to run on the next import.
    project.daoruzhaopian_suiListView.append({"photo", "jpg", "10", "10", "72", "72", "/x/photo.jpg"});
    ImportTemplates(project, {package("B", 0, 0, 0, {{"a.jpg", "jpg", 1, 1}, {"b.jpg", "jpg", 1, 1}})}, host,
                    assign);
    // The count of 3 seen by the callback is one slot of "A" plus two of "B".
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(slotRowsSeen, 3); // after the new template's rows were written
}

TEST_F(TemplateImportTest, NoValidTemplateLeavesTheEmptyTimeDisplay) {
    // The only package is refused, so the import ends with nothing added and the label must still
    // be set.
    const TemplateImportResult r = ImportTemplates(project, {invalidPackage("X")}, host);
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(project.templateCount, 0);
    EXPECT_TRUE(project.moban_suiListView.isEmpty());
    EXPECT_TRUE(project.zhaopiandaxiao_suiListView.isEmpty());
    EXPECT_EQ(project.form1.Label_xianshishijian, "00:00     00:00");
}

// The ratio is the size divided by its greatest common divisor: 352 x 576 share 32, giving 11:18.
// The TV sizes are exceptions, since 352 x 288 would reduce to 11:9 and 720 x 480 to 3:2. 1001 x
// 700 reduces only to 143:100, so the plain size is shown instead.
TEST(StageShapeText, SaysTheShapeOfTheStage) {
    struct Case {
        int width, height;
        const char* text;
    } cases[] = {
        {352, 288, "4:3 横屏"},       // TV sizes fill a 4:3 picture
        {720, 480, "4:3 横屏"},       //
        {352, 576, "11:18 竖屏"},     // not a TV size: its own proportions
        {1920, 1080, "16:9 横屏"},    //
        {1080, 1920, "9:16 竖屏"},    //
        {500, 500, "1:1 方形"},       //
        {1001, 700, "1001×700 横屏"}, // no short ratio
        {0, 288, "画面未知"},         // a damaged row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StageShapeText(c.width, c.height), QString::fromUtf8(c.text));
    }
}

} // namespace

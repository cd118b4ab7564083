/*
 * Follows the program's start on a temporary drive: finding the numbered mp_pic folder that holds
 * the data, emptying the working folders and building the paths used later. FindInstance counts up
 * from mp_pic1 and stops at the first folder that has data or does not exist. RunStartup stores
 * the data root in form1.Edit3, and the path functions build on that text.
 */
#include "model/project.h"
#include "storage/data_install.h"
#include "storage/paths.h"
#include "storage/working_folders.h"
#include "support/build_paths.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using lumivex::test::TempDrive;

namespace {
// Returns void because ASSERT_TRUE leaves the function with a bare return.
void mk(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
}
} // namespace

TEST(InstanceSearch, FindsTheFirstInstanceWithDataOrTheFirstMissing) {
    QTemporaryDir d;
    const QString drive = d.path();
    // The callback is optional and counts the folders looked at. With mp_pic1 missing, the search
    // ends after one.
    int probes = 0;
    auto count = [&] { ++probes; };

    // No mp_pic1: instance 1 without data.
    InstanceFolders r = FindInstance(drive, count);
    EXPECT_FALSE(r.hasDataFolder);
    EXPECT_EQ(r.instanceFolder, drive + "/mp_pic1/");
    EXPECT_EQ(probes, 1);

    // mp_pic1 without data, mp_pic2 missing: stops at 2, no data.
    mk(drive + "/mp_pic1");
    r = FindInstance(drive);
    EXPECT_FALSE(r.hasDataFolder);
    EXPECT_EQ(r.instanceFolder, drive + "/mp_pic2/");

    // mp_pic2 with data: instance 2.
    mk(drive + "/mp_pic2/mp_pic/vardex");
    r = FindInstance(drive);
    EXPECT_TRUE(r.hasDataFolder);
    EXPECT_EQ(r.dataRoot, drive + "/mp_pic2/mp_pic/");

    // mp_pic1 with data: instance 1 wins.
    mk(drive + "/mp_pic1/mp_pic/vardex");
    // mp_pic2 still has its data from the step above, so this shows that the lower number wins.
    // The steps share one growing folder tree and depend on their order.
    r = FindInstance(drive);
    EXPECT_TRUE(r.hasDataFolder);
    EXPECT_EQ(r.dataRoot, drive + "/mp_pic1/mp_pic/");
}

TEST(Startup, MissingDataFolderIsAnErrorAndLeavesTheProjectAlone) {
    QTemporaryDir d;
    Project p;
    const Result<void> started = RunStartup(p, d.path());
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().kind, Error::Kind::Read);
    // The error names the folder that was expected, and Edit3 stays empty, so a failed start
    // cannot leave half-set paths behind.
    EXPECT_TRUE(started.detail().contains("mp_pic1/mp_pic/vardex"));
    EXPECT_TRUE(p.form1.Edit3.isEmpty());
}

TEST(Startup, CleansTheWorkingFoldersAndSetsTheDataRoot) {
    TempDrive drive;
    const QString root = drive.dataRoot();
    TempDrive::writeFile(root + "vardex/dc/l_n/l_n.bmp", "x");
    TempDrive::writeFile(root + "vardex/vaxo/pic/pic1.jpg", "x");
    TempDrive::writeFile(root + "vardex/vaxo/pic/keep/inner.txt", "x");
    TempDrive::writeFile(root + "vardex/vaxo/xj_t/xj_t3/tp03.dll", "x");
    TempDrive::writeFile(root + "vardex/vaxo/xj_t/xj_t3/deep/zp1.jpg", "x");

    Project p;
    // Values other than the defaults, so the checks below prove that startup resets them.
    p.templatePage = 4;
    p.tvStandard = "NTSC";
    const Result<void> started = RunStartup(p, drive.drive());
    ASSERT_TRUE(started.ok()) << started.detail().toStdString();
    EXPECT_EQ(p.form1.Edit3, root);
    EXPECT_EQ(p.templatePage, 0);
    EXPECT_EQ(p.tvStandard, "PAL");
    // Three different rules apply: l_n and pic lose their own files, pic keeps its sub-folders
    // with their contents, and xj_t loses its whole tree but must itself remain as an empty
    // folder.
    EXPECT_FALSE(QFileInfo::exists(root + "vardex/dc/l_n/l_n.bmp"));
    EXPECT_FALSE(QFileInfo::exists(root + "vardex/vaxo/pic/pic1.jpg"));
    EXPECT_TRUE(QFileInfo::exists(root + "vardex/vaxo/pic/keep/inner.txt")); // sub-folders survive
    EXPECT_FALSE(QFileInfo::exists(root + "vardex/vaxo/xj_t/xj_t3"));
    EXPECT_TRUE(QFileInfo(root + "vardex/vaxo/xj_t").isDir());
    EXPECT_TRUE(QDir(root + "vardex/vaxo/xj_t").isEmpty());
}

TEST(Paths, TemplateFoldersAndMoviesFollowTheNumber) {
    Project p;
    // The stored root ends with a slash, and the relative parts are added straight after it.
    p.form1.Edit3 = "/d/mp_pic1/mp_pic/";
    EXPECT_EQ(TemplateFolder(p, 2), "/d/mp_pic1/mp_pic/vardex/vaxo/xj_t/xj_t2");
    EXPECT_EQ(TemplateMoviePath(p, 2), "/d/mp_pic1/mp_pic/vardex/vaxo/xj_t/xj_t2/tp02.dll");
    // The movie name is tp0 followed by the number, not a number padded to two digits: 2 gives
    // tp02, but 12 gives tp012.
    EXPECT_TRUE(TemplateMoviePath(p, 12).endsWith("xj_t12/tp012.dll"));
    EXPECT_EQ(DataPath(p, rel::kFrameFile), "/d/mp_pic1/mp_pic/vardex/dc/l_n/l_n.bmp");
}

TEST(DataInstall, IsIdempotentAndMakesTheProgramFolders) {
    TempDrive drive;
    // A file the supplied data does not contain, to show that installing over an existing tree
    // adds to it and does not replace it.
    TempDrive::writeFile(drive.dataRoot() + "vardex/vaxo/pic/user.txt", "x");
    const Result<QString> again = InstallDataTree(
        drive.drive(), test::SourceDir() + QStringLiteral("/data/root"), drive.programFolder());
    ASSERT_TRUE(again.ok()) << again.detail().toStdString();
    EXPECT_EQ(*again, drive.dataRoot());
    EXPECT_TRUE(QFileInfo::exists(drive.dataRoot() + "vardex/vaxo/pic/user.txt"));
    EXPECT_TRUE(QFileInfo(drive.programFolder() + "y_w_x2/y_w_x1").isDir());
    EXPECT_TRUE(QFileInfo(drive.programFolder() + "y_w_x2/y_w_x2").isDir());
    EXPECT_TRUE(QFileInfo(drive.dataRoot() + "vardex/dc/l_n").isDir());
}

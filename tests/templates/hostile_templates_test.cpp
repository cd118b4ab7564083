// The packer takes a hostile movie into a package with its preview clip, or refuses it naming the
// template, as import would; it never dies on one.
#include "package_fixture.h"
#include "support/hostile_movies.h"
#include "support/media_tools.h"
#include "templates/package_reader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

TEST(HostileTemplates, ThePackerPacksOrRefusesEach) {
    QTemporaryDir tmp;
    for (const HostileMovie& movie : HostileMovies(3)) {
        SCOPED_TRACE(movie.name.toStdString());
        const QString src = TemplateSourceFolder(tmp.path(), movie.name, movie.json, 3);
        const QString package = tmp.filePath(movie.name + ".mpg");
        const ToolResult r = RunTool(kPackTool, {"pack", src, package});
        if (!movie.refusal.isEmpty()) {
            EXPECT_EQ(r.exitCode, 1) << r.errorText.toStdString();
            EXPECT_TRUE(r.errorText.contains(QStringLiteral("模板“%1”").arg(movie.name)))
                << r.errorText.toStdString();
            EXPECT_TRUE(r.errorText.contains(movie.refusal)) << r.errorText.toStdString();
            EXPECT_FALSE(QFileInfo::exists(package));
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.errorText.toStdString();
        // With its preview clip: the template's frames were rendered.
        EXPECT_FALSE(r.errorText.contains(QStringLiteral("没有做成预览片段"))) << r.errorText.toStdString();
        const Result<PackageInfo> read = ReadPackage(package);
        ASSERT_TRUE(read) << read.detail().toStdString();
        EXPECT_GT(read->movieOffset.toLongLong(), 0);
    }
}

} // namespace

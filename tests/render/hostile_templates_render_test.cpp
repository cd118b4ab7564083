// lumivex-render on hostile templates: each is refused at import, named with its reason, or
// rendered; the run never dies on one.
#include "render_fixtures.h"
#include "support/hostile_movies.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// Wraps each hostile movie in a template package and runs lumivex-render on it with one photo, all
// on the same test drive and work folder. The movie's refusal text selects the expected outcome: a
// named reason and no AVI, or an AVI of three frames.
TEST(HostileTemplates, TheRenderRefusesOrRendersEach) {
    TempDrive drive;
    QTemporaryDir work;
    const QString photo = MakePhoto(work.filePath(QStringLiteral("p.jpg")), 320, 240, QColor(240, 200, 40));
    for (const HostileMovie& movie : HostileMovies(3)) {
        SCOPED_TRACE(movie.name.toStdString());
        const QString package = HostilePackage(work.path(), movie, 3);
        ASSERT_FALSE(package.isEmpty());
        const QString out = work.filePath(movie.name + QStringLiteral("-album"));
        const ToolResult r = RunTool(
            kRenderTool,
            {QStringLiteral("--template"), package, QStringLiteral("--photo"), photo,
             QStringLiteral("--format"), QStringLiteral("AVI"), QStringLiteral("-o"), out},
            {QStringLiteral("LUMIVEX_DRIVE=") + drive.drive(), QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        if (!movie.refusal.isEmpty()) {
            // Exactly 1, not merely non-zero, so that a crash with another exit code does not pass
            // for a refusal.
            EXPECT_EQ(r.exitCode, 1) << r.errorText.toStdString();
            EXPECT_TRUE(r.errorText.contains(QStringLiteral("“%1”").arg(package)))
                << r.errorText.toStdString();
            EXPECT_TRUE(r.errorText.contains(movie.refusal)) << r.errorText.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".avi")));
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.errorText.toStdString();
            EXPECT_EQ(CountFrames(out + QStringLiteral(".avi")), 3);
        }
        // Holds after both outcomes. The folder is shared, so a leftover from one movie also fails
        // the movies after it.
        EXPECT_TRUE(QDir(work.path()).entryList({QStringLiteral("*unfinished*")}).isEmpty());
    }
}

} // namespace
} // namespace lumivex::test

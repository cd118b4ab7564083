// Lyric files are outside input: only regular files of a lyric file's size are read.
#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_selection.h"
#include "model/job_host.h"
#include "model/project.h"
#include "support/temp_drive.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// Puts each path through the parser and checks that a refusal carries its kind, the path and a
// readable reason.
TEST(LrcLimits, OnlyRegularFilesOfALyricFilesSizeAreRead) {
    QTemporaryDir dir;
    const QString good = TempDrive::writeFile(dir.filePath("good.lrc"), "[00:01.00]la\n");
    const QString huge = dir.filePath("huge.lrc");
    {
        QFile f(huge); // sparse: the size without the disk space
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(500LL * 1024 * 1024));
    }
    const QString pipe = dir.filePath("pipe.lrc");
    // Opening a pipe that nobody writes to can block, so the parser has to refuse it before it
    // tries to read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A size limit alone would not stop the last two, since a pipe and /dev/zero do not report how
    // much they would deliver.
    struct Case {
        QString path;
        const char* refusal; // nullptr: read
        Error::Kind kind = Error::Kind::Read;
    } cases[] = {
        {good, nullptr},
        {huge, "文件太大", Error::Kind::Format},
        {pipe, "不是普通文件", Error::Kind::Read},
        {QStringLiteral("/dev/zero"), "不是普通文件", Error::Kind::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Project project;
        SilentJobHost host;
        // The import already turns pipes away; a file can still become one after it.
        AddLyric(project, good, host);
        ASSERT_EQ(project.form8.suiListView4.count(), 1);
        // The row's caption is the path the parser opens. Swapping it after a good import gets the
        // refused files past the import's own check.
        project.form8.suiListView4.setCaption(0, c.path);
        const Result<void> read = ParseLrcFile(project, 0);
        const QString error = read.detail();
        if (!c.refusal) {
            EXPECT_TRUE(read.ok()) << error.toStdString();
            EXPECT_EQ(project.form12.suiListView3.count(), 2);
            // There is no refusal text to look for here, and the checks below would read a null
            // pointer.
            continue;
        }
        ASSERT_FALSE(read.ok());
        // A file that is too large counts as a format error, one that is not a regular file as a
        // read error.
        EXPECT_EQ(read.error().kind, c.kind);
        EXPECT_EQ(read.error().path, c.path);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
    }
}

} // namespace

// A package is a playable MPEG file that file managers still tell from a plain video: the mark in
// its first bytes, found by the MIME type's magic, leaves the clip playable.
#include "package_fixture.h"
#include "support/build_paths.h"
#include "support/media_tools.h"
#include "templates/package_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// The content type GLib (the file managers' library) gives `file` with the system's MIME types and
// ours, read from a MIME database made in `dir`.
QString ContentType(const QString& dir, const QString& file) {
    const ToolResult r = RunTool(QStringLiteral("gio"), {"info", "-a", "standard::content-type", file},
                                 {"XDG_DATA_DIRS=" + dir, "XDG_DATA_HOME=" + dir + "/home"});
    for (const QString& line : r.output.split('\n'))
        if (line.trimmed().startsWith("standard::content-type: "))
            return line.trimmed().mid(24);
    return r.output;
}

TEST(PackageMark, ASamplePackagePlaysAsMpegAndOpensAsATemplate) {
    QTemporaryDir tmp;
    const QString package = BinaryDir() + QStringLiteral("/data/templates/Spring.mpg");
    const Result<PackageInfo> read = ReadPackage(package);
    ASSERT_TRUE(read) << read.detail().toStdString();

    // The leading clip: MPEG pack header, then the mark; without the mark it is the clip as rendered.
    const QByteArray lead = ReadBytes(package).left(read->movieOffset.toLongLong());
    const QByteArray mark = package_format::PackageMark();
    const qsizetype at = package_format::PackageMarkOffset(lead);
    EXPECT_EQ(at, 12); // an MPEG-1 (VCD) clip
    ASSERT_EQ(lead.mid(at, mark.size()), mark);
    const QString clip = WriteBytes(tmp.filePath("clip.mpg"), QByteArray(lead).remove(at, mark.size()));
    const int frames = CountFrames(clip);
    EXPECT_GT(frames, 100);
    EXPECT_EQ(CountFrames(package), frames);
    EXPECT_EQ(Probe(package).videoCodec, QStringLiteral("mpeg1video"));

    const QString mime = tmp.filePath("share/mime");
    ASSERT_TRUE(QDir().mkpath(mime + "/packages"));
    ASSERT_TRUE(
        QFile::copy("/usr/share/mime/packages/freedesktop.org.xml", mime + "/packages/freedesktop.org.xml"));
    ASSERT_TRUE(QFile::copy(SourceDir() + QStringLiteral("/data/desktop/lumivex-template.xml"),
                            mime + "/packages/lumivex-template.xml"));
    ASSERT_EQ(RunTool(QStringLiteral("update-mime-database"), {mime}).exitCode, 0);
    EXPECT_EQ(ContentType(tmp.filePath("share"), package), QStringLiteral("application/x-lumivex-template"));
    EXPECT_EQ(ContentType(tmp.filePath("share"), clip), QStringLiteral("video/mpeg"));
}

} // namespace

// Every template of the gallery rendered whole by lumivex-render, with photos of every shape
// fitted into its slots, each in one output format in rotation so that every format the tool
// offers is covered, and the file checked by its real clients. scripts/gallery_matrix.sh renders
// every template in every format.
#include "render/render_format.h"
#include "render_fixtures.h"
#include "support/build_paths.h"
#include "support/media_tools.h"
#include "support/temp_drive.h"
#include "support/test_photos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>

namespace lumivex::test {
namespace {

const QString kSources = SourceDir() + QStringLiteral("/data/templates");

struct OutputFormat {
    const char* format;
    const char* standard;
    int lines; // MP4 lines (--size); 0 for the others
    const char* videoCodec;
    const char* audioCodec;
    const char* frameRate;
    int width, height; // 0: follows the template's stage (AVI, MP4)
};

const OutputFormat kFormats[] = {
    {"VCD", "PAL", 0, "mpeg1video", "mp2", "25/1", 352, 288},
    {"VCD", "NTSC", 0, "mpeg1video", "mp2", "30000/1001", 352, 240},
    {"SVCD", "PAL", 0, "mpeg2video", "mp2", "25/1", 480, 576},
    {"SVCD", "NTSC", 0, "mpeg2video", "mp2", "30000/1001", 480, 480},
    {"DVD", "PAL", 0, "mpeg2video", "ac3", "25/1", 720, 576},
    {"DVD", "NTSC", 0, "mpeg2video", "ac3", "30000/1001", 720, 480},
    {"AVI", "PAL", 0, "mpeg4", "mp3", "25/1", 0, 0},
    {"MP4", "PAL", 720, "h264", "aac", "25/1", 0, 0},
    {"MP4", "PAL", 1080, "h264", "aac", "25/1", 0, 0},
};

QStringList TemplateNames() {
    return QDir(kSources).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QJsonObject Manifest(const QString& name) {
    QFile f(kSources + QLatin1Char('/') + name + QStringLiteral("/template.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The size of the frames a stage of w x h gives in `f`: the preset's; AVI's standard size (the
// TV system's disc size, 1280 x 720 wide, 720 x 1280 vertical); MP4's lines as the short side of a
// wide or vertical stage, else with square pixels at the stage's proportions.
QSize FrameSize(const OutputFormat& f, int w, int h) {
    const double aspect = double(w) / h;
    if (f.width)
        return {f.width, f.height};
    if (f.lines)
        return aspect > 1.6       ? QSize(f.lines * 16 / 9, f.lines)
               : aspect < 1 / 1.6 ? QSize(f.lines, f.lines * 16 / 9)
                                  : QSize(f.lines * w / h, f.lines);
    return aspect > 1.6                                         ? QSize(1280, 720)
           : aspect < 1 / 1.6                                   ? QSize(720, 1280)
           : QLatin1String(f.standard) == QLatin1String("NTSC") ? QSize(720, 480)
                                                                : QSize(720, 576);
}

class GalleryFormats : public ::testing::TestWithParam<QString> {};

TEST_P(GalleryFormats, RendersWithPhotosFittedInItsFormatForTheFormatsClients) {
    const QStringList names = TemplateNames();
    ASSERT_GE(names.size(), qsizetype(std::size(kFormats))) << "every format once at least";
    const QString name = GetParam();
    const int index = int(names.indexOf(name));
    const OutputFormat& f = kFormats[index % std::size(kFormats)];
    SCOPED_TRACE(std::string(f.format) + " " + f.standard + " " + std::to_string(f.lines));
    const QJsonObject manifest = Manifest(name);
    const int frames = manifest.value(QStringLiteral("durationFrames")).toInt();

    TempDrive drive;
    QTemporaryDir work;
    // Each template starts at another photo, so photos of every shape land in slots.
    QStringList photos = PhotosOfEveryShape(work.path());
    photos = photos.mid(index % photos.size()) + photos.mid(0, index % photos.size());
    QStringList args{QStringLiteral("--template"),
                     BinaryDir() + QStringLiteral("/data/templates/") + name + QStringLiteral(".mpg")};
    args << QStringLiteral("--photo") << photos;
    args << QStringLiteral("--music") << BinaryDir() + QStringLiteral("/data/demo/song.mp3")
         << QStringLiteral("--length") << QStringLiteral("templates") << QStringLiteral("--format")
         << QString::fromLatin1(f.format) << QStringLiteral("--tv") << QString::fromLatin1(f.standard);
    if (f.lines)
        args << QStringLiteral("--size") << QString::number(f.lines);
    args << QStringLiteral("-o") << work.filePath(QStringLiteral("album"));
    const ToolResult render = RunTool(kRenderTool, args, {QStringLiteral("LUMIVEX_DRIVE=") + drive.drive()});
    ASSERT_EQ(render.exitCode, 0) << render.output.toStdString();

    // Every slot got its fitted picture (png slots take a png photo; one is among them).
    const QString folder = drive.dataRoot() + QStringLiteral("vardex/vaxo/xj_t/xj_t1/");
    for (const QJsonValue& slot : manifest.value(QStringLiteral("slots")).toArray()) {
        const QString file = slot.toObject().value(QStringLiteral("name")).toString();
        EXPECT_FALSE(QImage(folder + file).isNull()) << file.toStdString() << " fitted";
    }

    const QString file = work.filePath(QStringLiteral("album")) +
                         (QLatin1String(f.format) == QLatin1String("AVI")   ? QStringLiteral(".avi")
                          : QLatin1String(f.format) == QLatin1String("MP4") ? QStringLiteral(".mp4")
                                                                            : QStringLiteral(".mpg"));
    ASSERT_TRUE(QFileInfo::exists(file)) << render.output.toStdString();
    const ProbeInfo probe = Probe(file);
    EXPECT_EQ(probe.videoCodec, f.videoCodec);
    EXPECT_EQ(probe.audioCodec, f.audioCodec);
    const QSize size = FrameSize(f, manifest.value(QStringLiteral("width")).toInt(),
                                 manifest.value(QStringLiteral("height")).toInt());
    EXPECT_EQ(QSize(probe.width, probe.height), size);
    EXPECT_EQ(probe.frameRate, f.frameRate);
    EXPECT_NEAR(probe.duration, frames * 0.04, 0.2);
    EXPECT_TRUE(AuthoringToolAccepts(file, QString::fromLatin1(f.format), QString::fromLatin1(f.standard),
                                     work.path()));

    // The middle of the album shows the template (a black frame would pass every check above),
    // counted where the stage is shown (a wide or vertical stage on a disc has bars).
    const QList<QImage> middle = ExtractFrames(file, {frames / 2});
    ASSERT_FALSE(middle.value(0).isNull());
    const int stageW = manifest.value(QStringLiteral("width")).toInt(),
              stageH = manifest.value(QStringLiteral("height")).toInt();
    const MclOutputFormat output =
        RenderOutputFormat(*RenderFormatFor(QString::fromLatin1(f.format)), QString::fromLatin1(f.standard),
                           QSize(stageW, stageH), f.lines);
    const MclRect shown = MclFitPicture(stageW, stageH, size.width(), size.height(), output.display);
    int dark = 0, samples = 0;
    for (int y = shown.y; y < shown.y + shown.height; y += 8)
        for (int x = shown.x; x < shown.x + shown.width; x += 8, ++samples)
            dark += qGray(middle[0].pixel(x, y)) < 12;
    EXPECT_LT(dark, samples / 2);
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, GalleryFormats, ::testing::ValuesIn(TemplateNames()),
                         [](const auto& param) { return param.param.toStdString(); });

} // namespace
} // namespace lumivex::test

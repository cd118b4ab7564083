// Tiny albums rendered to MP4 through the core, checked with ffprobe and a full decode.
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/music_player.h"
#include "render/render_job.h"
#include "render/render_session.h"
#include "render_fixtures.h"
#include "storage/working_folders.h"
#include "support/mp4_boxes.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "templates/template_import.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// Expected sizes keep the template's shape: 176 x 144 at 720 lines scales by 5 to 880 x 720, and
// at 1080 lines by 7.5 to 1320 x 1080.
struct Mp4Case {
    const char* name;
    int templateWidth, templateHeight;
    int quality; // the quality setting
    int lines;   // chosen lines, 0: by the quality
    int width, height;
    const char* frameRate;
    // The running time stays at 30 / 25 = 1.2 s, so at 30000/1001 frames per second about 35.96
    // frames are needed, which gives 36.
    int frames; // output frames of 30 album frames
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Mp4Case;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Mp4Case& c, std::ostream* os) {
    *os << c.name;
}

// Returns the first stream of the kind ffprobe selects ("v" or "a"). Without such a stream, or
// with unreadable output, the result is an empty object, whose fields read as empty strings and
// zeros and so fail the comparisons in the test.
QJsonObject Streams(const QString& file, const char* kind) {
    const ToolResult r =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QString::fromLatin1(kind), QStringLiteral("-show_streams"), QStringLiteral("-of"),
                 QStringLiteral("json"), file});
    return QJsonDocument::fromJson(r.stdOut)
        .object()
        .value(QStringLiteral("streams"))
        .toArray()
        .at(0)
        .toObject();
}

class RenderMp4 : public ::testing::TestWithParam<Mp4Case> {};

TEST_P(RenderMp4, H264HighAndAacAtTheOutputSizeDrawnThereWithTheIndexFirst) {
    const Mp4Case c = GetParam();
    TempDrive drive;
    Project project;
    RecordingJobHost host;
    MusicPlayer player;
    QTemporaryDir work;
    drive.prepare(project);
    ASSERT_TRUE(CleanWorkingFolders(drive.dataRoot()).ok());

    TinyTemplate t;
    t.frames = 30;
    t.width = c.templateWidth;
    t.height = c.templateHeight;
    ImportTemplates(project, {MakeTemplatePackage(work.path(), t)}, host,
                    [&] { AssignAndFitPhotos(project, host); });
    ImportPhotos(project, {MakePhoto(work.filePath(QStringLiteral("p.jpg")), 400, 300, QColor(240, 200, 40))},
                 host);
    // The tone lasts 2.0 s, longer than the 1.2 s album, so the audio duration checked below also
    // shows that the song is cut at the album's end.
    ASSERT_TRUE(
        AddMusic(project, player, MakeTone(work.filePath(QStringLiteral("t.mp3")), {.seconds = 2.0}), host));
    project.qualitySetting = c.quality;

    // The job stays in scope after run() because its session is still read for the progress log
    // and the control size.
    RenderJob job(project, host);
    const RenderJob::Result r =
        job.run(QStringLiteral("MP4"), work.filePath(QStringLiteral("album")), c.lines);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString() << "\n"
                        << job.session().lstProgress.lines().join(QLatin1Char('\n')).toStdString();
    // The name was passed without an extension; the format word adds ".mp4".
    EXPECT_EQ(r.outputPath, work.filePath(QStringLiteral("album.mp4")));
    // Drawn at the output size: the render control is as large as the frame.
    EXPECT_EQ(job.session().ShockwaveFlash1.size(), QSize(c.width, c.height));

    const QString file = r.outputPath;
    const QJsonObject v = Streams(file, "v"), a = Streams(file, "a");
    EXPECT_EQ(v.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(v.value(QStringLiteral("profile")).toString(), QStringLiteral("High"));
    EXPECT_EQ(v.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
    EXPECT_EQ(v.value(QStringLiteral("width")).toInt(), c.width);
    EXPECT_EQ(v.value(QStringLiteral("height")).toInt(), c.height);
    EXPECT_EQ(v.value(QStringLiteral("r_frame_rate")).toString(), QString::fromLatin1(c.frameRate));
    // Square pixels mean that the frame size alone carries the shape: 880 / 720 equals 176 / 144.
    EXPECT_EQ(v.value(QStringLiteral("sample_aspect_ratio")).toString(), QStringLiteral("1:1"));
    EXPECT_EQ(v.value(QStringLiteral("nb_frames")).toString().toInt(), c.frames);
    EXPECT_EQ(a.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    EXPECT_EQ(a.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("48000"));
    EXPECT_EQ(a.value(QStringLiteral("channels")).toInt(), 2);
    // The duration to the frame: 30 album frames of 0.04 s.
    const QStringList rate = QString::fromLatin1(c.frameRate).split(QLatin1Char('/'));
    // The rate is a fraction, so its inverse is the frame time: 1001 / 30000 is about 0.03337 s,
    // and 36 such frames last 1.2012 s.
    const double frame = rate[1].toDouble() / rate[0].toDouble();
    EXPECT_NEAR(v.value(QStringLiteral("duration")).toString().toDouble(), c.frames * frame, 1e-3);
    // Sound need not end on a picture boundary, so it is held to the album's 1.2 s within one
    // frame.
    EXPECT_NEAR(a.value(QStringLiteral("duration")).toString().toDouble(), 1.2, frame);

    const QStringList boxes = Mp4TopLevelBoxes(file);
    // Both boxes must exist before their order is compared: indexOf gives -1 for a missing "moov",
    // which would pass as being first.
    ASSERT_TRUE(boxes.contains(QStringLiteral("moov")) && boxes.contains(QStringLiteral("mdat")))
        << boxes.join(QLatin1Char(' ')).toStdString();
    EXPECT_LT(boxes.indexOf(QStringLiteral("moov")), boxes.indexOf(QStringLiteral("mdat")));

    EXPECT_EQ(CountFrames(file), c.frames);
    EXPECT_EQ(DecodeErrors(file), QString()); // exits 0 and says nothing
}

// The first two cases leave the lines at 0 to let quality decide, the third shows that chosen
// lines win over low quality, and the last covers the 120-line stage with its own frame rate. The
// names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    SizesAndRates, RenderMp4,
    ::testing::Values(Mp4Case{"Low720", 176, 144, 0, 0, 880, 720, "25/1", 30},
                      Mp4Case{"High1080", 176, 144, 1, 0, 1320, 1080, "25/1", 30},
                      Mp4Case{"Chosen1080AtLowQuality", 176, 144, 0, 1080, 1320, 1080, "25/1", 30},
                      Mp4Case{"NtscStage720", 176, 120, 1, 720, 1056, 720, "30000/1001", 36}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace lumivex::test

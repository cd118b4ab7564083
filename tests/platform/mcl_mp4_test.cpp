#include "mcl_test_support.h"
#include "platform/mcl_presets.h"
#include "support/mp4_boxes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// The MP4 preset at the layer: an abort mid-way still gives a complete, fast-start file, and
// a picture of another shape than the first is boxed, not stretched.
TEST(MclMp4, AbortFinishesAFastStartFileAndOtherShapesAreBoxed) {
    QTemporaryDir dir;
    const QString first = dir.filePath("wide.png"), other = dir.filePath("square.png");
    ASSERT_TRUE(NumberedPicture(1280, 720, 1).save(first));
    QImage square(720, 720, QImage::Format_RGB32);
    square.fill(Qt::white);
    ASSERT_TRUE(square.save(other));
    const QString song = dir.filePath("song.mp3");
    MakeTone(song, {.seconds = 5.0, .rate = 44100, .channels = 2});

    ConvertJob job;
    job.pictures.assign(30, first.toStdString());
    job.pictures.resize(100, other.toStdString());
    job.songs = {song.toStdString()};
    job.preset = std::make_pair(kMclPresetMp4, kMclStandardNtsc);
    job.lines = 720;
    job.output = dir.filePath("abort.mp4").toStdString();
    job.abortAfter = 49;
    const ConvertRecord rec = Convert(job);
    ASSERT_EQ(rec.error, kMclErrorNone) << rec.errorText;

    const QString out = QString::fromStdString(job.output);
    const QStringList boxes = Mp4TopLevelBoxes(out);
    ASSERT_TRUE(boxes.contains("moov") && boxes.contains("mdat")) << boxes.join(' ').toStdString();
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat"));
    const ProbeInfo info = Probe(out);
    EXPECT_EQ(info.video.value("width").toInt(), 1280);
    EXPECT_EQ(info.video.value("height").toInt(), 720);
    EXPECT_EQ(info.video.value("r_frame_rate").toString(), "30000/1001");
    // 50 pictures of 0.04 s = 2 s = 59.94 frames, rounded up.
    EXPECT_EQ(CountFrames(out), 60);
    EXPECT_NEAR(DecodedDuration(out, "a"), 2.0, 1001.0 / 30000);
    EXPECT_EQ(DecodeErrors(out), "");

    // The last frame shows the square picture pillarboxed: white centre, black sides.
    const ToolResult decoded = RunTool("ffmpeg", {"-v", "error", "-sseof", "-0.1", "-i", out, "-frames:v",
                                                  "1", "-f", "image2pipe", "-vcodec", "png", "-"});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.errorText.toStdString();
    const QImage last = QImage::fromData(decoded.stdOut, "PNG");
    ASSERT_FALSE(last.isNull());
    EXPECT_GT(qGray(last.pixel(640, 360)), 230);
    EXPECT_LT(qGray(last.pixel(100, 360)), 30);
    EXPECT_LT(qGray(last.pixel(1180, 360)), 30);
}

} // namespace

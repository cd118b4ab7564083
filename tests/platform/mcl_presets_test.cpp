/*
 * Converts the same short set of pictures and one song with each disc preset, then checks the file
 * from outside. The suite setup draws the inputs once, and every parameter case reads them and
 * writes its own output beside them. The result is probed for codecs, sizes and rates, decoded for
 * length and errors, and finally handed to a disc authoring tool, which must accept it.
 */
#include "mcl_test_support.h"
#include "platform/mcl_presets.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

struct PresetCase {
    const char* name;
    int preset, standard;
    const char* videoCodec;
    int width, height;
    const char* frameRate;
    const char* audioCodec;
    int audioRate;
};

// Frame rates are written as the fractions the probe reports, because they are compared as text.
const PresetCase kCases[] = {
    {"vcd-pal", kMclPresetVcd, kMclStandardPal, "mpeg1video", 352, 288, "25/1", "mp2", 44100},
    {"vcd-ntsc", kMclPresetVcd, kMclStandardNtsc, "mpeg1video", 352, 240, "30000/1001", "mp2", 44100},
    {"svcd-pal", kMclPresetSvcd, kMclStandardPal, "mpeg2video", 480, 576, "25/1", "mp2", 44100},
    {"svcd-ntsc", kMclPresetSvcd, kMclStandardNtsc, "mpeg2video", 480, 480, "30000/1001", "mp2", 44100},
    {"dvd-pal", kMclPresetDvd, kMclStandardPal, "mpeg2video", 720, 576, "25/1", "ac3", 48000},
    {"dvd-ntsc", kMclPresetDvd, kMclStandardNtsc, "mpeg2video", 720, 480, "30000/1001", "ac3", 48000},
};

// The members are static because the suite setup runs without a fixture object and its results
// serve all cases. A test must leave the pictures and the song unchanged.
class MclPresetOutput : public ::testing::TestWithParam<PresetCase> {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        // 704x576 is the render's capture of a 352x288 stage at quality 0.
        for (int i = 0; i < kFrames; ++i) {
            const QString path = dir_->filePath(QString("f%1.bmp").arg(i));
            ASSERT_TRUE(NumberedPicture(704, 576, i).save(path));
            pictures_.push_back(path.toStdString());
        }
        // The song is longer than the pictures (2 s against 20 * 0.04 = 0.8 s), so the audio
        // length check below also proves that the sound is cut at the last picture. At 44100 Hz it
        // needs resampling for DVD, which has 48000.
        song_ = dir_->filePath("song.mp3").toStdString();
        MakeTone(QString::fromStdString(song_), {.seconds = 2.0, .rate = 44100, .channels = 2});
    }
    static void TearDownTestSuite() {
        // Deleting the object removes the directory and its files. The list is cleared as well,
        // since a repeated run of the suite would otherwise append to paths that no longer exist.
        delete dir_;
        dir_ = nullptr;
        pictures_.clear();
    }
    static constexpr int kFrames = 20;
    static inline QTemporaryDir* dir_ = nullptr;
    static inline std::vector<std::string> pictures_;
    static inline std::string song_;
};

TEST_P(MclPresetOutput, MatchesTheStandardAndTheAuthoringToolAcceptsIt) {
    const PresetCase& c = GetParam();
    ConvertJob job;
    job.pictures = pictures_;
    job.songs = {song_};
    job.preset = std::make_pair(c.preset, c.standard);
    job.output = dir_->filePath(QString(c.name) + ".mpg").toStdString();
    ConvertRecord rec = Convert(job);
    ASSERT_EQ(rec.error, kMclErrorNone) << rec.errorText;

    const QString out = QString::fromStdString(job.output);
    ProbeInfo info = Probe(out);
    ASSERT_TRUE(info.hasVideo());
    ASSERT_TRUE(info.hasAudio());
    EXPECT_EQ(info.video.value("codec_name").toString(), c.videoCodec);
    EXPECT_EQ(info.video.value("width").toInt(), c.width);
    EXPECT_EQ(info.video.value("height").toInt(), c.height);
    EXPECT_EQ(info.video.value("r_frame_rate").toString(), c.frameRate);
    // MPEG-1 codes the pixel aspect from a table, so VCD is within a percent of 4:3.
    const QStringList dar = info.video.value("display_aspect_ratio").toString().split(':');
    // Both parts are indexed next, so a missing or odd aspect text has to stop the test here.
    ASSERT_EQ(dar.size(), 2);
    EXPECT_NEAR(dar[0].toDouble() / dar[1].toDouble(), 4.0 / 3.0, 0.01);
    EXPECT_EQ(info.audio.value("codec_name").toString(), c.audioCodec);
    EXPECT_EQ(info.audio.value("sample_rate").toString().toInt(), c.audioRate);
    EXPECT_EQ(info.audio.value("channels").toInt(), 2);
    // One output frame is the tolerance, as the length is a whole number of frames. For NTSC 0.8 s
    // is 23.98 frames, and 24 frames last 0.8008 s.
    const double frame = c.standard == kMclStandardPal ? 0.04 : 1001.0 / 30000;
    EXPECT_NEAR(DecodedDuration(out, "v"), kFrames * 0.04, frame);
    EXPECT_NEAR(DecodedDuration(out, "a"), kFrames * 0.04, frame);
    EXPECT_EQ(DecodeErrors(out), "");

    QTemporaryDir authored;
    ToolResult tool;
    if (c.preset == kMclPresetDvd) {
        // dvdauthor takes the TV standard from the VIDEO_FORMAT variable, so it is set to match
        // the case.
        tool = RunTool("dvdauthor", {"-o", authored.path(), "-t", out},
                       {QString("VIDEO_FORMAT=") + (c.standard == kMclStandardPal ? "PAL" : "NTSC")});
        // The messages are searched in addition to the exit code, so an error that the tool only
        // prints also fails the test.
        EXPECT_FALSE(tool.output.contains("ERR:")) << tool.output.toStdString();
    } else {
        tool = RunTool("vcdimager", {"-t", c.preset == kMclPresetVcd ? "vcd2" : "svcd", "-c",
                                     authored.filePath("v.cue"), "-b", authored.filePath("v.bin"), out});
        EXPECT_FALSE(tool.output.contains("error", Qt::CaseInsensitive)) << tool.output.toStdString();
    }
    EXPECT_EQ(tool.exitCode, 0) << tool.output.toStdString();
}

// GoogleTest allows only letters, digits and underscores in a parameter name, so "vcd-pal" becomes
// "vcd_pal".
INSTANTIATE_TEST_SUITE_P(AllPresets, MclPresetOutput, ::testing::ValuesIn(kCases), [](const auto& param) {
    std::string n = param.param.name;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

} // namespace

#include "platform/mcl.h"
#include "platform/mcl_presets.h"

#include <gtest/gtest.h>

using namespace lumivex;

namespace {

TEST(MclFitPicture, FillsTvShapesAndBoxesOthersWithoutStretching) {
    struct Case {
        int w, h, frameW, frameH;
        bool fourThree;
        MclRect expect;
    } cases[] = {
        {704, 576, 720, 576, true, {0, 0, 720, 576}},    // 2x a PAL stage
        {1408, 960, 720, 480, true, {0, 0, 720, 480}},   // 4x an NTSC DVD stage
        {352, 240, 352, 288, true, {0, 0, 352, 288}},    // NTSC VCD stage into PAL
        {800, 600, 720, 576, true, {0, 0, 720, 576}},    // square-pixel 4:3
        {1600, 900, 720, 576, true, {0, 72, 720, 432}},  // 16:9 letterboxed
        {600, 600, 720, 576, true, {90, 0, 540, 576}},   // square pillarboxed
        {600, 600, 600, 600, false, {0, 0, 600, 600}},   // AVI, same shape
        {400, 200, 600, 600, false, {0, 150, 600, 300}}, // AVI, another shape
    };
    for (const Case& c : cases) {
        const MclRect r = MclFitPicture(c.w, c.h, c.frameW, c.frameH, c.fourThree);
        EXPECT_EQ(r.x, c.expect.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expect.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.expect.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expect.height) << c.w << "x" << c.h;
    }
}

TEST(MclTiming, NtscRepeatsPicturesByTimeAndAudioFollowsTheFrames) {
    const MclOutputFormat pal = *MclPresetFormat(2, 0);
    const MclOutputFormat ntsc = *MclPresetFormat(2, 1);
    EXPECT_EQ(MclOutputFramesFor(pal, 25), 25);
    EXPECT_EQ(MclOutputFramesFor(ntsc, 25), 30);     // 1 s
    EXPECT_EQ(MclOutputFramesFor(ntsc, 1500), 1799); // 60 s = 1798.2 frames, rounded up
    EXPECT_EQ(MclOutputFramesFor(ntsc, 1), 2);
    EXPECT_EQ(MclAudioSamplesFor(pal, 25, 48000), 48000);
    EXPECT_EQ(MclAudioSamplesFor(ntsc, 30000, 48000), 1001 * 48000);
    EXPECT_FALSE(MclPresetFormat(kMclPresetMp4 + 1, 0));
    EXPECT_FALSE(MclPresetFormat(0, 2));
    EXPECT_FALSE(MclPresetFormat(kMclPresetMp4, 0, 576)); // MP4 has 720 or 1080 lines
}

TEST(MclOutputFrameSize, PresetSizeLinesAtThePictureProportionsOrThePictureSize) {
    struct Case {
        std::optional<MclOutputFormat> format;
        int w, h;
        MclSize expect;
    } cases[] = {
        {MclPresetFormat(kMclPresetDvd, kMclStandardPal), 704, 576, {720, 576}},
        {MclPresetFormat(kMclPresetMp4, kMclStandardPal, 720), 352, 288, {880, 720}},
        {MclPresetFormat(kMclPresetMp4, kMclStandardPal, 1080), 352, 288, {1320, 1080}},
        {MclPresetFormat(kMclPresetMp4, kMclStandardNtsc, 1080), 720, 480, {1620, 1080}},
        {MclPresetFormat(kMclPresetMp4, kMclStandardPal, 720), 1920, 1080, {1280, 720}},
        {MclPresetFormat(kMclPresetMp4, kMclStandardPal, 720), 333, 200, {1198, 720}}, // 1198.8, even
        {MclAviFormat(), 351, 287, {350, 286}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.format);
        EXPECT_EQ(MclOutputFrameSize(*c.format, c.w, c.h), c.expect) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(MclIsNtscStage(352, 240));
    EXPECT_TRUE(MclIsNtscStage(1440, 960));
    EXPECT_FALSE(MclIsNtscStage(352, 288));
    EXPECT_FALSE(MclIsNtscStage(1280, 720));
}

} // namespace

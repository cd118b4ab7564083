/*
 * Checks the arithmetic that shapes, places and times an output picture; nothing is encoded here.
 * Tables of cases give exact results, while one test sweeps many sizes and checks properties of
 * the fitted rectangle instead. A format comes as an optional from MclPresetFormat or
 * MclAviFormat, and MclOutputFrameSize turns it and the stage size into the frame. MclFitPicture
 * then answers for a picture, a frame and a display aspect which part of the frame the picture
 * covers.
 */
#include "platform/mcl.h"
#include "platform/mcl_presets.h"

#include <QSize>
#include <cmath>
#include <gtest/gtest.h>

using namespace lumivex;

namespace {

// The rectangle is in frame pixels, but the fit is made in the shape the frame shows at. A 1600 x
// 900 picture (1.778) in a 720 x 576 frame shown at 4:3 (1.333) takes the full width and 576 *
// 1.333 / 1.778 = 432 lines, which leaves 144 lines, or 72 above and below.
TEST(MclFitPicture, FillsTvShapesAndBoxesOthersWithoutStretching) {
    constexpr MclDisplay kSquare = MclDisplay::Square, k43 = MclDisplay::FourThree,
                         k169 = MclDisplay::SixteenNine;
    // On a 4:3 or 16:9 display a stage of TV size counts as 4:3 whatever its pixel ratio, so 704 x
    // 576 (1.222) fills a 4:3 frame and leaves bars of 90 in a 16:9 one. With square pixels the
    // plain ratio holds: 352 x 288 at 720 lines is 880 wide.
    struct Case {
        int w, h, frameW, frameH;
        MclDisplay display;
        MclRect expect;
    } cases[] = {
        {704, 576, 720, 576, k43, {0, 0, 720, 576}},       // 2x a PAL stage
        {1408, 960, 720, 480, k43, {0, 0, 720, 480}},      // 4x an NTSC DVD stage
        {352, 240, 352, 288, k43, {0, 0, 352, 288}},       // NTSC VCD stage into PAL
        {800, 600, 720, 576, k43, {0, 0, 720, 576}},       // square-pixel 4:3
        {1600, 900, 720, 576, k43, {0, 72, 720, 432}},     // 16:9 letterboxed
        {600, 600, 720, 576, k43, {90, 0, 540, 576}},      // square pillarboxed
        {600, 600, 600, 600, kSquare, {0, 0, 600, 600}},   // same shape
        {400, 200, 600, 600, kSquare, {0, 150, 600, 300}}, // another shape
        {1920, 1080, 720, 576, k169, {0, 0, 720, 576}},    // wide DVD: 16:9 fills it
        {720, 576, 720, 576, k169, {90, 0, 540, 576}},     // a TV stage is 4:3 there
        {352, 288, 480, 576, k169, {60, 0, 360, 576}},
        {1080, 1920, 720, 576, k169, {246, 0, 228, 576}}, // vertical on a wide disc
        {1080, 1920, 352, 288, k43, {102, 0, 148, 288}},  // vertical on VCD
        {1920, 1080, 352, 288, k43, {0, 36, 352, 216}},   // wide on VCD
        {352, 288, 900, 720, kSquare, {10, 0, 880, 720}}, // VCD stage in a 5:4 MP4
        {720, 576, 1280, 720, kSquare, {190, 0, 900, 720}},
        {1080, 1920, 1280, 720, kSquare, {438, 0, 404, 720}},
        {1920, 1080, 720, 1280, kSquare, {0, 438, 720, 404}},
    };
    for (const Case& c : cases) {
        const MclRect r = MclFitPicture(c.w, c.h, c.frameW, c.frameH, c.display);
        // The sizes go into the message because the loop runs every row through the same lines,
        // and a bare mismatch would not tell which row failed.
        EXPECT_EQ(r.x, c.expect.x) << c.w << "x" << c.h << " in " << c.frameW << "x" << c.frameH;
        EXPECT_EQ(r.y, c.expect.y) << c.w << "x" << c.h << " in " << c.frameW << "x" << c.frameH;
        EXPECT_EQ(r.width, c.expect.width) << c.w << "x" << c.h << " in " << c.frameW << "x" << c.frameH;
        EXPECT_EQ(r.height, c.expect.height) << c.w << "x" << c.h << " in " << c.frameW << "x" << c.frameH;
    }
}

// Whatever the shapes, the bars on both sides are equal to the pixel, every edge lies on an even
// pixel (4:2:0 chroma), and the picture keeps its shape within a pixel.
TEST(MclFitPicture, CentresEveryShapeWithEqualEvenBars) {
    // The 722 wide frame matters here: it is even but not a multiple of 4, so a fitted width that
    // is a multiple of 4 could not have two equal even bars in it.
    for (const QSize frame : {QSize(720, 576), QSize(900, 720), QSize(1000, 720), QSize(1280, 720),
                              QSize(722, 1280), QSize(352, 240), QSize(1920, 1080)})
        for (int w = 100; w <= 2000; w += 37)
            for (const int h : {288, 577, 1080, 1920})
                for (const MclDisplay d :
                     {MclDisplay::Square, MclDisplay::FourThree, MclDisplay::SixteenNine}) {
                    const MclRect r = MclFitPicture(w, h, frame.width(), frame.height(), d);
                    SCOPED_TRACE(testing::Message() << w << "x" << h << " in " << frame.width() << "x"
                                                    << frame.height() << " display " << int(d));
                    // Equal bars on even pixels mean the picture differs from the frame by a
                    // multiple of 4. That is why 1080 x 1920 in 1280 x 720, ideally 405 wide, is
                    // expected as 404 with bars of 438: 406 would put the left edge on the odd
                    // pixel 437.
                    EXPECT_EQ(2 * r.x + r.width, frame.width());
                    EXPECT_EQ(2 * r.y + r.height, frame.height());
                    EXPECT_EQ(r.x % 2 + r.y % 2 + r.width % 2 + r.height % 2, 0);
                    const double shown = MclDisplayAspect(d, frame.width(), frame.height());
                    // Turns the rectangle back into the proportions a viewer sees: the frame's
                    // shown aspect times the share of its width, over the share of its height. For
                    // 540 x 576 in a 720 x 576 frame at 4:3 that is 1.333 * 0.75 / 1 = 1, a
                    // square.
                    const double drawn =
                        shown * r.width / frame.width() / (double(r.height) / frame.height());
                    // On a disc, a stage of TV shape (within 0.5 %) is a 4:3 picture.
                    bool tv = false;
                    // Cross products compare the ratios without dividing. For 359 x 288 against
                    // 720 x 576 the difference is 576, and 576 * 200 = 115200 is below 207360, so
                    // this stage counts as TV shape and is expected at 1.333 on a disc, not at its
                    // own 1.247.
                    for (const QSize t : {QSize(352, 288), QSize(720, 576), QSize(352, 240), QSize(720, 480)})
                        tv = tv || std::abs(double(w) * t.height() - double(h) * t.width()) * 200 <=
                                       double(h) * t.width();
                    const double expected = d != MclDisplay::Square && tv ? 4.0 / 3.0 : double(w) / h;
                    // Two pixels across the shorter fitted side at most.
                    const double slack = 2.5 / std::min(r.width, r.height) * drawn + expected * 0.005;
                    // The allowance widens as the picture gets narrower, since one pixel then
                    // changes the ratio more. A 228 x 576 picture in a 720 x 576 frame at 16:9 is
                    // drawn at 0.563 and may be off by about 0.009.
                    EXPECT_NEAR(drawn, expected, slack);
                }
}

// The input count is in pictures of 0.04 s. The frame count is rounded up so that the video covers
// the last picture: one picture lasts 1.2 NTSC frames and gives 2.
TEST(MclTiming, NtscRepeatsPicturesByTimeAndAudioFollowsTheFrames) {
    const MclOutputFormat pal = *MclPresetFormat(2, 0);
    const MclOutputFormat ntsc = *MclPresetFormat(2, 1);
    EXPECT_EQ(MclOutputFramesFor(pal, 25), 25);
    EXPECT_EQ(MclOutputFramesFor(ntsc, 25), 30);     // 1 s
    EXPECT_EQ(MclOutputFramesFor(ntsc, 1500), 1799); // 60 s = 1798.2 frames, rounded up
    EXPECT_EQ(MclOutputFramesFor(ntsc, 1), 2);
    EXPECT_EQ(MclAudioSamplesFor(pal, 25, 48000), 48000);
    // An NTSC frame lasts 1001/30000 s, so 30000 frames are exactly 1001 s and the expected sample
    // count needs no rounding.
    EXPECT_EQ(MclAudioSamplesFor(ntsc, 30000, 48000), 1001 * 48000);
    // An unknown preset, standard or MP4 line count gives an empty optional, so a caller has to
    // test the result before using it.
    EXPECT_FALSE(MclPresetFormat(kMclPresetMp4 + 1, 0));
    EXPECT_FALSE(MclPresetFormat(0, 2));
    EXPECT_FALSE(MclPresetFormat(kMclPresetMp4, 0, 576)); // MP4 has 720 or 1080 lines
}

// For MP4 the lines are fixed and the width follows the stage: 720 * 352 / 288 = 880. A width that
// does not come out even goes down to the next even number, and the AVI format without arguments
// does the same to both stage sides.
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
        // Must come before the dereference below; a failed ASSERT leaves the test, so an empty
        // optional is never read.
        ASSERT_TRUE(c.format);
        EXPECT_EQ(MclOutputFrameSize(*c.format, c.w, c.h), c.expect) << c.w << "x" << c.h;
    }
    // Multiples of the NTSC sizes count too, as 1440 x 960 is twice 720 x 480. The height alone
    // does not decide: 720 is three times 240, yet 1280 x 720 is no NTSC stage.
    EXPECT_TRUE(MclIsNtscStage(352, 240));
    EXPECT_TRUE(MclIsNtscStage(1440, 960));
    EXPECT_FALSE(MclIsNtscStage(352, 288));
    EXPECT_FALSE(MclIsNtscStage(1280, 720));
}

} // namespace

// The album's shape picks the frame and how it shows: discs carry 16:9 anamorphic (VCD has no
// 16:9 and stays 4:3), MP4 names the short side, AVI a size players take.
TEST(MclPresetFormat, TheAlbumShapeSetsTheFrameAndItsDisplayAspect) {
    constexpr StageShape kStd = StageShape::Standard, kWide = StageShape::Wide, kTall = StageShape::Tall;
    // With a wide or vertical shape the frame is fixed, so a 1280 x 720 stage still gives 1920 x
    // 1080 at 1080 lines. Only the standard MP4 row takes its width from the stage: 720 * 720 /
    // 576 = 900. A vertical DVD is flagged 16:9 like a wide one.
    struct Case {
        const char* name;
        std::optional<MclOutputFormat> format;
        int stageW, stageH;
        MclSize frame;
        MclDisplay display;
    } cases[] = {
        {"VCD wide",
         MclPresetFormat(kMclPresetVcd, kMclStandardPal, 0, kWide),
         1920,
         1080,
         {352, 288},
         MclDisplay::FourThree},
        {"SVCD wide",
         MclPresetFormat(kMclPresetSvcd, kMclStandardNtsc, 0, kWide),
         1920,
         1080,
         {480, 480},
         MclDisplay::SixteenNine},
        {"DVD wide",
         MclPresetFormat(kMclPresetDvd, kMclStandardPal, 0, kWide),
         1920,
         1080,
         {720, 576},
         MclDisplay::SixteenNine},
        {"DVD vertical",
         MclPresetFormat(kMclPresetDvd, kMclStandardNtsc, 0, kTall),
         1080,
         1920,
         {720, 480},
         MclDisplay::SixteenNine},
        {"DVD 4:3",
         MclPresetFormat(kMclPresetDvd, kMclStandardPal, 0, kStd),
         720,
         576,
         {720, 576},
         MclDisplay::FourThree},
        {"MP4 wide 720",
         MclPresetFormat(kMclPresetMp4, kMclStandardPal, 720, kWide),
         1920,
         1080,
         {1280, 720},
         MclDisplay::Square},
        {"MP4 wide 1080",
         MclPresetFormat(kMclPresetMp4, kMclStandardPal, 1080, kWide),
         1280,
         720,
         {1920, 1080},
         MclDisplay::Square},
        {"MP4 vertical 720",
         MclPresetFormat(kMclPresetMp4, kMclStandardPal, 720, kTall),
         1080,
         1920,
         {720, 1280},
         MclDisplay::Square},
        {"MP4 vertical 1080",
         MclPresetFormat(kMclPresetMp4, kMclStandardPal, 1080, kTall),
         1080,
         1920,
         {1080, 1920},
         MclDisplay::Square},
        {"MP4 5:4",
         MclPresetFormat(kMclPresetMp4, kMclStandardPal, 720, kStd),
         720,
         576,
         {900, 720},
         MclDisplay::Square},
        {"AVI PAL", MclAviFormat(kMclStandardPal, kStd), 1440, 1152, {720, 576}, MclDisplay::FourThree},
        {"AVI NTSC", MclAviFormat(kMclStandardNtsc, kStd), 352, 240, {720, 480}, MclDisplay::FourThree},
        {"AVI wide", MclAviFormat(kMclStandardPal, kWide), 1920, 1080, {1280, 720}, MclDisplay::Square},
        {"AVI vertical", MclAviFormat(kMclStandardNtsc, kTall), 1080, 1920, {720, 1280}, MclDisplay::Square},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.format);
        EXPECT_EQ(MclOutputFrameSize(*c.format, c.stageW, c.stageH), c.frame);
        EXPECT_EQ(c.format->display, c.display);
    }
}

// The text names the class, not the exact ratio: 2100 x 900 is 2.33 and still reads 16:9, and a
// square reads 4:3. A size of 0 x 0 has no ratio and must come out as Standard.
TEST(StageShape, WideAndVerticalBeyondOnePointSixElseStandard) {
    struct Case {
        int w, h;
        StageShape shape;
        const char* text;
    } cases[] = {
        {720, 576, StageShape::Standard, "4:3"}, {352, 288, StageShape::Standard, "4:3"},
        {800, 600, StageShape::Standard, "4:3"}, {600, 600, StageShape::Standard, "4:3"},
        {1920, 1080, StageShape::Wide, "16:9"},  {1280, 720, StageShape::Wide, "16:9"},
        {2100, 900, StageShape::Wide, "16:9"},   {1080, 1920, StageShape::Tall, "9:16"},
        {720, 1280, StageShape::Tall, "9:16"},   {0, 0, StageShape::Standard, "4:3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StageShapeOf(c.w, c.h), c.shape) << c.w << "x" << c.h;
        EXPECT_EQ(StageShapeText(c.shape), QLatin1String(c.text));
    }
}

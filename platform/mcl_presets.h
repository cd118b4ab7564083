#pragma once

// Output settings of the conversion layer: the VCD/SVCD/DVD presets (the values the DVD and
// VCD authoring tools check), the MP4 preset and the AVI format, plus picture placement and
// frame timing.

#include "platform/stage_fit.h"

#include <cstdint>
#include <optional>

namespace lumivex {

// How an output frame's pixels are shown: square, or stretched to a 4:3 or a 16:9 picture (disc
// formats; the display aspect is in the stream).
enum class MclDisplay { Square, FourThree, SixteenNine };

struct MclOutputFormat {
    const char* muxer = "avi";
    const char* videoCodec = "mpeg4";
    // Both 0: the first picture's size. Only height: that many lines, as wide as the first
    // picture's proportions with square pixels (MP4 of a 4:3 album).
    int width = 0, height = 0;
    int rateNum = 25, rateDen = 1;
    int gop = 12;
    std::int64_t videoBitRate = 0; // 0: constant quantizer
    std::int64_t maxRate = 0, minRate = 0, bufferSize = 0;
    bool scanOffset = false;
    MclDisplay display = MclDisplay::Square;
    const char* audioCodec = "libmp3lame";
    int audioRate = 44100;
    std::int64_t audioBitRate = 192000;
    bool alwaysAudio = false; // an audio stream even without songs
    int packetSize = 0;
    std::int64_t muxRate = 0;
    int preloadMicros = -1;        // -1: the muxer's default
    const char* videoOptions = ""; // encoder options, "key=value:key=value"
    const char* muxerOptions = ""; // muxer options, same form
    bool colourTags = false;       // the stream states its matrix, primaries and range
};

inline constexpr int kMclMp4DefaultLines = 720;

// preset 0 VCD, 1 SVCD, 2 DVD, 3 MP4; standard 0 PAL, 1 NTSC; lines 720 or 1080 for MP4
// (0: 720), ignored by the others. Nothing for other values. The album's shape: SVCD and DVD
// show a wide or vertical album 16:9 (anamorphic), VCD everything 4:3; MP4 is 16:9 or 9:16 with
// `lines` the short side for those, else `lines` high at the first picture's proportions.
std::optional<MclOutputFormat> MclPresetFormat(int preset, int standard, int lines = 0,
                                               StageShape shape = StageShape::Standard);
// AVI (MPEG-4 part 2 + MP3) at the first picture's size.
MclOutputFormat MclAviFormat();
// AVI at a size players and televisions take: the disc size of the TV system shown 4:3, or
// 1280 x 720 (wide) and 720 x 1280 (vertical) with square pixels.
MclOutputFormat MclAviFormat(int standard, StageShape shape);

struct MclSize {
    int width = 0, height = 0;
    bool operator==(const MclSize&) const = default;
};

// The output frame size for a first picture (or movie stage) of pictureWidth x pictureHeight:
// the preset's size, or the format's lines at the picture's proportions, or the picture's size;
// always even. The frame source draws at this size so that nothing is scaled up.
MclSize MclOutputFrameSize(const MclOutputFormat& format, int pictureWidth, int pictureHeight);

// True for a stage of NTSC shape (352x240, 720x480 or a multiple); the MP4 frame rate follows it.
bool MclIsNtscStage(int width, int height);

struct MclRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a picture goes in a frameWidth x frameHeight output frame shown as `display` says: whole
// frame for the same shape, else letterboxed or pillarboxed at the picture's own aspect, centred
// with equal bars. A TV stage shape (352 x 288, 720 x 576, 352 x 240, 720 x 480) is a 4:3 picture
// on a disc. Even coordinates and sizes (4:2:0 chroma).
MclRect MclFitPicture(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight,
                      MclDisplay display);
// The aspect a frame of that size shows at.
double MclDisplayAspect(MclDisplay display, int frameWidth, int frameHeight);

// The output frame that a stage of stageWidth x stageHeight is drawn into for this format, and
// where the stage goes in it (as MclFitPicture places a picture of the stage's shape), so that
// the picture reaches the encoder 1 : 1. A format whose frame is the picture's own size (AVI)
// has no plan: width and height 0.
struct MclFramePlan {
    int width = 0, height = 0;
    MclRect stage;
};
MclFramePlan MclPlanFrame(const MclOutputFormat& format, int stageWidth, int stageHeight);

// Output frames that cover the first `entries` pictures of 0.04 s each.
std::int64_t MclOutputFramesFor(const MclOutputFormat& format, std::int64_t entries);
// Audio samples that last as long as `outputFrames` output frames.
std::int64_t MclAudioSamplesFor(const MclOutputFormat& format, std::int64_t outputFrames, int sampleRate);

} // namespace lumivex

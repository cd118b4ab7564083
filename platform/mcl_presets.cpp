/*
 * Fills in encoder and muxer settings for a preset or for AVI, and does the arithmetic that goes
 * with them: output size, placement of a picture in the frame, frame counts and audio lengths. The
 * functions keep no state. A format whose width is 0 is still open, and MclOutputFrameSize settles
 * it from the first picture.
 */
#include "platform/mcl_presets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumivex {

namespace {

// The caller has already limited lines to 720 or 1080. For the Standard shape width stays 0, which
// leaves it to MclOutputFrameSize.
MclOutputFormat Mp4Format(bool pal, int lines, StageShape shape) {
    MclOutputFormat f;
    f.muxer = "mp4";
    f.videoCodec = "libx264";
    f.height = lines;
    // Multiplying first keeps the division exact: 720 * 16 = 11520, and 11520 / 9 = 1280.
    const int longSide = lines * 16 / 9; // 1280 or 1920
    if (shape == StageShape::Wide)
        f.width = longSide;
    else if (shape == StageShape::Tall)
        f.width = lines, f.height = longSide;
    f.rateNum = pal ? 25 : 30000;
    f.rateDen = pal ? 1 : 1001;
    f.gop = pal ? 50 : 60; // a key frame every 2 s for seeking
    // Constant quality; "veryfast" keeps 1080 lines in real time on two cores. Without the
    // lookahead's own thread and its buffer of frames, the same stream in less memory.
    f.videoOptions = lines >= 1080 ? "preset=veryfast:crf=20:profile=high:x264-params=sync-lookahead=0"
                                   : "preset=veryfast:crf=21:profile=high:x264-params=sync-lookahead=0";
    f.audioCodec = "aac";
    f.audioRate = 48000;
    f.audioBitRate = 192000;
    f.alwaysAudio = true;
    f.muxerOptions = "movflags=+faststart"; // the index in front: plays while it downloads
    f.colourTags = true;                    // HD players would otherwise guess BT.709
    return f;
}

} // namespace

std::optional<MclOutputFormat> MclPresetFormat(int preset, int standard, int lines, StageShape shape) {
    if (preset < 0 || preset > 3 || standard < 0 || standard > 1)
        return std::nullopt;
    const bool pal = standard == 0;
    if (preset == 3) {
        if (lines == 0)
            lines = kMclMp4DefaultLines;
        if (lines != 720 && lines != 1080)
            return std::nullopt;
        return Mp4Format(pal, lines, shape);
    }
    MclOutputFormat f;
    f.rateNum = pal ? 25 : 30000;
    f.rateDen = pal ? 1 : 1001;
    // About 0.6 s between key frames in both systems: 15 / 25, and 18 / 29.97.
    f.gop = pal ? 15 : 18;
    // VCD has no 16:9: a wide album is letterboxed there.
    f.display =
        preset != 0 && shape != StageShape::Standard ? MclDisplay::SixteenNine : MclDisplay::FourThree;
    f.alwaysAudio = true;
    f.audioCodec = "mp2";
    f.audioRate = 44100;
    f.audioBitRate = 224000;
    switch (preset) {
    case 0:
        f.muxer = "vcd";
        f.videoCodec = "mpeg1video";
        f.width = 352;
        f.height = pal ? 288 : 240;
        // Equal lower and upper limits ask for a constant rate; the other two disc presets leave
        // minRate at 0.
        f.videoBitRate = f.maxRate = f.minRate = 1150000;
        f.bufferSize = 327680;
        f.packetSize = 2324;
        f.muxRate = 1411200; // 2352 bytes * 75 sectors/s * 8
        f.preloadMicros = 440000;
        break;
    case 1:
        f.muxer = "svcd";
        f.videoCodec = "mpeg2video";
        f.width = 480;
        f.height = pal ? 576 : 480;
        f.videoBitRate = 2040000;
        f.maxRate = 2516000;
        f.bufferSize = 1835008;
        f.scanOffset = true;
        f.packetSize = 2324;
        break;
    default:
        f.muxer = "dvd";
        f.videoCodec = "mpeg2video";
        f.width = 720;
        f.height = pal ? 576 : 480;
        f.videoBitRate = 6000000;
        f.maxRate = 9000000;
        f.bufferSize = 1835008;
        f.audioCodec = "ac3";
        f.audioRate = 48000;
        f.audioBitRate = 448000;
        f.packetSize = 2048;
        f.muxRate = 10080000;
        break;
    }
    return f;
}

MclOutputFormat MclAviFormat() {
    return MclOutputFormat{};
}

MclOutputFormat MclAviFormat(int standard, StageShape shape) {
    MclOutputFormat f;
    switch (shape) {
    case StageShape::Wide:
        f.width = 1280;
        f.height = 720;
        break;
    case StageShape::Tall:
        f.width = 720;
        f.height = 1280;
        break;
    case StageShape::Standard:
        f.width = 720;
        // A standard other than 1 gives 576 lines; nothing is refused here as it is in
        // MclPresetFormat.
        f.height = standard == 1 ? 480 : 576;
        f.display = MclDisplay::FourThree;
        break;
    }
    return f;
}

namespace {
// Cross-multiplied to avoid a division, in long long so that the products have room. 719 x 576
// against 720 x 576 differs by 576, times 200 is 115200, below 414720: a match. 704 x 576 gives
// 1843200 and is none.
bool IsShape(long long w, long long h, long long sw, long long sh) {
    return std::llabs(w * sh - h * sw) * 200 <= h * sw; // within 0.5 %
}
// Nearest even number: 1279.5 halves to 639.75, rounds to 640 and doubles to 1280.
int Even(double v) {
    return static_cast<int>(std::lround(v / 2.0)) * 2;
}
} // namespace

double MclDisplayAspect(MclDisplay display, int frameWidth, int frameHeight) {
    switch (display) {
    case MclDisplay::FourThree:
        return 4.0 / 3.0;
    case MclDisplay::SixteenNine:
        return 16.0 / 9.0;
    case MclDisplay::Square:
        break;
    }
    return frameHeight > 0 ? double(frameWidth) / frameHeight : 1.0;
}

MclRect MclFitPicture(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight,
                      MclDisplay display) {
    MclRect full{0, 0, frameWidth, frameHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return full;
    const long long w = pictureWidth, h = pictureHeight;
    double pictureAspect = double(w) / h;
    // The pixels of these stage shapes are not square on a disc, so 352 x 288 counts as 4:3 there
    // rather than as 1.22; with square output pixels the plain ratio is kept.
    if (display != MclDisplay::Square && (IsShape(w, h, 352, 288) || IsShape(w, h, 720, 576) ||
                                          IsShape(w, h, 352, 240) || IsShape(w, h, 720, 480)))
        pictureAspect = 4.0 / 3.0;
    const QRect r = FitWhole(pictureAspect, frameWidth, frameHeight,
                             MclDisplayAspect(display, frameWidth, frameHeight), 2);
    return {r.x(), r.y(), r.width(), r.height()};
}

MclSize MclOutputFrameSize(const MclOutputFormat& format, int pictureWidth, int pictureHeight) {
    if (format.width > 0 && format.height > 0)
        return {format.width, format.height};
    if (format.height > 0) {
        const double aspect =
            pictureWidth > 0 && pictureHeight > 0 ? double(pictureWidth) / pictureHeight : 4.0 / 3.0;
        return {std::max(2, Even(format.height * aspect)), format.height & ~1};
    }
    // Clearing the lowest bit rounds odd sizes down, 641 to 640, and the floor of 2 catches 1, 0
    // and negative sizes.
    return {std::max(2, pictureWidth & ~1), std::max(2, pictureHeight & ~1)};
}

bool MclIsNtscStage(int width, int height) {
    return width > 0 && height > 0 && (IsShape(width, height, 352, 240) || IsShape(width, height, 720, 480));
}

MclFramePlan MclPlanFrame(const MclOutputFormat& format, int stageWidth, int stageHeight) {
    MclFramePlan plan;
    // An MP4 format of Standard shape also has width 0 and gets an empty plan until its width is
    // filled in.
    if (format.width <= 0 || format.height <= 0)
        return plan;
    plan.width = format.width;
    plan.height = format.height;
    plan.stage = MclFitPicture(stageWidth, stageHeight, format.width, format.height, format.display);
    return plan;
}

std::int64_t MclOutputFramesFor(const MclOutputFormat& format, std::int64_t entries) {
    // entries * 0.04 s * rate, rounded up so that every picture is shown.
    const std::int64_t num = entries * format.rateNum;
    // At 30000/1001 one entry is 30000 / 25025, rounded up to 2 frames, and 25 entries give 30. At
    // 25/1 the count is unchanged.
    const std::int64_t den = 25LL * format.rateDen;
    return (num + den - 1) / den;
}

std::int64_t MclAudioSamplesFor(const MclOutputFormat& format, std::int64_t outputFrames, int sampleRate) {
    // Rounded to nearest from the whole count. At 48000 Hz and 30000/1001 one frame is 1601.6
    // samples, so 1602, but five are exactly 8008, not 5 * 1602 = 8010; adding up results for
    // single frames would drift.
    const std::int64_t num = outputFrames * format.rateDen * sampleRate;
    return (num + format.rateNum / 2) / format.rateNum;
}

} // namespace lumivex

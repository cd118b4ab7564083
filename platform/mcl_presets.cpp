#include "platform/mcl_presets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumivex {

namespace {

MclOutputFormat Mp4Format(bool pal, int lines) {
    MclOutputFormat f;
    f.muxer = "mp4";
    f.videoCodec = "libx264";
    f.height = lines;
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

std::optional<MclOutputFormat> MclPresetFormat(int preset, int standard, int lines) {
    if (preset < 0 || preset > 3 || standard < 0 || standard > 1)
        return std::nullopt;
    const bool pal = standard == 0;
    if (preset == 3) {
        if (lines == 0)
            lines = kMclMp4DefaultLines;
        if (lines != 720 && lines != 1080)
            return std::nullopt;
        return Mp4Format(pal, lines);
    }
    MclOutputFormat f;
    f.rateNum = pal ? 25 : 30000;
    f.rateDen = pal ? 1 : 1001;
    f.gop = pal ? 15 : 18;
    f.displayFourThree = true;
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

namespace {
bool IsShape(long long w, long long h, long long sw, long long sh) {
    return std::llabs(w * sh - h * sw) * 200 <= h * sw; // within 0.5 %
}
int Even(double v) {
    return static_cast<int>(std::lround(v / 2.0)) * 2;
}
} // namespace

MclRect MclFitPicture(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight,
                      bool displayFourThree) {
    MclRect full{0, 0, frameWidth, frameHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return full;
    const long long w = pictureWidth, h = pictureHeight;
    double frameAspect = double(frameWidth) / frameHeight;
    double pictureAspect = double(w) / h;
    if (displayFourThree) {
        frameAspect = 4.0 / 3.0;
        if (IsShape(w, h, 352, 288) || IsShape(w, h, 720, 576) || IsShape(w, h, 352, 240) ||
            IsShape(w, h, 720, 480))
            return full;
    }
    if (std::abs(pictureAspect - frameAspect) <= frameAspect * 0.005)
        return full;
    MclRect r = full;
    if (pictureAspect > frameAspect) {
        r.height = std::max(2, Even(frameHeight * frameAspect / pictureAspect));
        r.y = (frameHeight - r.height) / 2 & ~1;
    } else {
        r.width = std::max(2, Even(frameWidth * pictureAspect / frameAspect));
        r.x = (frameWidth - r.width) / 2 & ~1;
    }
    return r;
}

MclSize MclOutputFrameSize(const MclOutputFormat& format, int pictureWidth, int pictureHeight) {
    if (format.width > 0 && format.height > 0)
        return {format.width, format.height};
    if (format.height > 0) {
        const double aspect =
            pictureWidth > 0 && pictureHeight > 0 ? double(pictureWidth) / pictureHeight : 4.0 / 3.0;
        return {std::max(2, Even(format.height * aspect)), format.height & ~1};
    }
    return {std::max(2, pictureWidth & ~1), std::max(2, pictureHeight & ~1)};
}

bool MclIsNtscStage(int width, int height) {
    return width > 0 && height > 0 && (IsShape(width, height, 352, 240) || IsShape(width, height, 720, 480));
}

MclFramePlan MclPlanFrame(const MclOutputFormat& format, int stageWidth, int stageHeight) {
    MclFramePlan plan;
    if (format.width <= 0 || format.height <= 0)
        return plan;
    plan.width = format.width;
    plan.height = format.height;
    plan.stage = MclFitPicture(stageWidth, stageHeight, format.width, format.height, format.displayFourThree);
    return plan;
}

std::int64_t MclOutputFramesFor(const MclOutputFormat& format, std::int64_t entries) {
    // entries * 0.04 s * rate, rounded up so that every picture is shown.
    const std::int64_t num = entries * format.rateNum;
    const std::int64_t den = 25LL * format.rateDen;
    return (num + den - 1) / den;
}

std::int64_t MclAudioSamplesFor(const MclOutputFormat& format, std::int64_t outputFrames, int sampleRate) {
    const std::int64_t num = outputFrames * format.rateDen * sampleRate;
    return (num + format.rateNum / 2) / format.rateNum;
}

} // namespace lumivex

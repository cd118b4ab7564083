/*
 * Offers the conversion as free functions that mostly store callbacks, settings and answers in the
 * objects behind the handles, or read results back from them. A null handle, list or source is
 * accepted throughout: setters then do nothing and getters answer a fixed value. Callbacks and
 * settings go in before MclConvert, which reads the fields set here. The source functions replace
 * one another's answer, so the last call made on a source decides what it delivers.
 */
#include "platform/mcl.h"

#include "platform/mcl_audio.h"
#include "platform/mcl_conversion.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/log.h>
}
#include <cstdio>

namespace lumivex {

MclHandle MclCreate() {
    // FFmpeg keeps one log level for the whole process, so this also affects other users of the
    // library in it.
    av_log_set_level(AV_LOG_ERROR); // warnings about ordinary MP3 quirks are noise for our callers
    return new MclConversion();
}

void MclFree(MclHandle handle) {
    delete handle;
}

void MclAssignVideoSource(MclHandle handle, MclSourceFunc func) {
    if (handle)
        handle->videoSource = std::move(func);
}
void MclAssignVideoFunc(MclHandle handle, MclVideoFunc func) {
    if (handle)
        handle->videoFunc = std::move(func);
}
void MclAssignAudioSource(MclHandle handle, MclSourceFunc func) {
    if (handle)
        handle->audioSource = std::move(func);
}
void MclAssignAudioFunc(MclHandle handle, MclAudioFunc func) {
    if (handle)
        handle->audioFunc = std::move(func);
}
void MclAssignProgress(MclHandle handle, MclProgressFunc func) {
    if (handle)
        handle->progress = std::move(func);
}
void MclAssignError(MclHandle handle, MclErrorFunc func) {
    if (handle)
        handle->errorFunc = std::move(func);
}

MclList MclListCreate() {
    return new MclFileList();
}
void MclListAdd(MclList list, const std::string& path) {
    if (list)
        list->paths.push_back(path);
}
void MclListFree(MclList list) {
    delete list;
}
std::int64_t MclListGetFrameCount(MclList list) {
    return list ? static_cast<std::int64_t>(list->paths.size()) : 0;
}
std::int64_t MclListGetSampleCount(MclList list) {
    // Every path is probed anew on each call, and a path listed twice counts twice.
    std::int64_t total = 0;
    if (list) {
        for (const std::string& path : list->paths)
            total += MclProbeSampleCount(path);
    }
    return total;
}
bool MclListGetName(MclList list, int index, std::string& name) {
    // The size is cast to int so that the comparison with the index is signed. On failure `name`
    // keeps its old value.
    if (!list || index < 0 || index >= static_cast<int>(list->paths.size()))
        return false;
    name = list->paths[index];
    return true;
}

bool MclSetFormatPreset(MclHandle handle, int preset, int standard, int lines) {
    if (!handle)
        return false;
    // The result is stored even when the values are not accepted, so a failed call also discards a
    // preset or format set earlier.
    handle->preset = MclPresetFormat(preset, standard, lines);
    return handle->preset.has_value();
}
void MclSetOutputFormat(MclHandle handle, const MclOutputFormat& format) {
    if (handle)
        handle->preset = format;
}
void MclVideoSetKeepDuration(MclHandle handle, bool keep) {
    if (handle)
        handle->keepDuration = keep;
}
void MclVideoSetEncoderThreads(MclHandle handle, int threads) {
    // Negative counts become 0, the automatic choice.
    if (handle)
        handle->encoderThreads = std::max(0, threads);
}
void MclVideoSetFileName(MclHandle handle, const std::string& path) {
    if (handle)
        handle->videoFileName = path;
}
void MclAudioSetFileName(MclHandle handle, const std::string& path) {
    if (handle)
        handle->audioFileName = path;
}

void MclAbort(MclHandle handle) {
    // Only raises a flag and returns at once; the conversion may still be running afterwards.
    if (handle)
        handle->abortRequested = true;
}
int MclGetError(MclHandle handle) {
    // Without a handle the answer is an error rather than 0, so a missing conversion is not taken
    // for a successful one.
    return handle ? handle->error : kMclErrorSource;
}
std::string MclGetErrorStr(MclHandle handle) {
    return handle ? handle->errorText : std::string("没有进行中的转换");
}
bool MclGetOutputEnded(MclHandle handle) {
    return handle && handle->outputEnded;
}

void MclSourceSetFile(MclSource* source, const std::string& path) {
    if (source) {
        source->path = path;
        // Each of these setters clears the other kinds of answer, so a source reused for the next
        // entry does not keep an old picture or future.
        source->picture.reset();
        source->pending = {};
        source->finished = false;
    }
}
void MclSourceSetPicture(MclSource* source, QImage picture) {
    if (source) {
        source->path.reset();
        source->picture = std::move(picture);
        source->pending = {};
        source->finished = false;
    }
}
void MclSourceSetPendingPicture(MclSource* source, std::shared_future<MclPicture> picture) {
    if (source) {
        source->path.reset();
        source->picture.reset();
        source->pending = std::move(picture);
        // A future without shared state could never deliver a picture, so it counts as the end of
        // the source.
        source->finished = !source->pending.valid();
    }
}
MclFrameTarget MclFrameTargetFor(MclHandle handle, int width, int height) {
    if (!handle)
        return {};
    // Without a preset the AVI format applies, so the answer depends on the format already set:
    // choose the preset before asking.
    const MclOutputFormat format = handle->preset ? *handle->preset : MclAviFormat();
    const MclSize size = MclOutputFrameSize(format, width, height);
    return MclFrameTarget{size.width, size.height, format.display};
}

void MclSourceFinished(MclSource* source) {
    if (source) {
        source->path.reset();
        source->picture.reset();
        source->pending = {};
        source->finished = true;
    }
}

double MclGetElapsedTime(MclHandle handle) {
    return handle ? handle->elapsed() : 0.0;
}

// Assumes the rest goes at the average speed so far: 50 of 200 entries in 30 seconds leave 30 *
// 150 / 50 = 90 seconds. Samples count only when no frame total is given.
double MclGetRemainingTime(MclHandle handle, std::int64_t totalFrames, std::int64_t totalSamples) {
    if (!handle)
        return 0.0;
    const double elapsed = handle->elapsed();
    double done = 0, total = 0;
    if (totalFrames > 0) {
        done = double(handle->entriesDone);
        total = double(totalFrames);
    } else if (totalSamples > 0) {
        done = double(handle->samplesDone);
        total = double(totalSamples);
    }
    // Covers the start, where the division would be by zero, and a count that has reached or
    // passed the total.
    if (done <= 0 || total <= done)
        return 0.0;
    return elapsed * (total - done) / done;
}

std::string MclMakeTimeStr(double seconds) {
    // Negative, infinite and NaN times are shown as 00:00:00.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Rounding comes before the split, so 59.6 becomes 60 and shows as 00:01:00, not as 60 in the
    // seconds field. 3725.4 shows as 01:02:05.
    long long s = std::llround(seconds);
    s = std::min(s, 9999LL * 3600 + 59 * 60 + 59);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    return buf;
}

} // namespace lumivex

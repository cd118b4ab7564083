/*
 * Holds what a conversion's caller and its run share: callbacks and settings go in, error,
 * counters and times come out. MclConvert resets the results at each start and ConvertRun updates
 * them as entries are queued. The atomic members can be read or set from another thread meanwhile;
 * error and errorText are plain.
 */
#pragma once

// Inside of the conversion layer's handles: a conversion's settings and state (mcl.cpp) and its
// run (mcl_conversion.cpp).

#include "model/error.h"
#include "platform/mcl.h"
#include "platform/mcl_presets.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lumivex {

// The code a caller of the Mcl* interface sees for an error of this kind.
constexpr int MclErrorCode(Error::Kind kind) {
    switch (kind) {
    case Error::Kind::Write:
        return kMclErrorOutput;
    case Error::Kind::Picture:
        return kMclErrorPicture;
    case Error::Kind::Audio:
        return kMclErrorAudio;
    case Error::Kind::Codec:
    case Error::Kind::Memory:
        return kMclErrorEncoder;
    case Error::Kind::Read:
    case Error::Kind::Format:
    case Error::Kind::Argument:
        break;
    }
    return kMclErrorSource;
}

struct MclFileList {
    std::vector<std::string> paths;
};

// One answer of a source. For pictures the run looks at pending first, then picture, then path;
// with all three empty the list has ended.
struct MclSource {
    std::optional<std::string> path;
    std::optional<QImage> picture;
    std::shared_future<MclPicture> pending;
    bool finished = false;
};

struct MclConversion {
    MclSourceFunc videoSource;
    MclVideoFunc videoFunc;
    MclSourceFunc audioSource;
    MclAudioFunc audioFunc;
    MclProgressFunc progress;
    MclErrorFunc errorFunc;

    std::optional<MclOutputFormat> preset;
    bool keepDuration = true;
    int encoderThreads = 0; // 0: one per core
    std::string videoFileName;
    std::string audioFileName;

    std::atomic<bool> abortRequested{false};
    std::atomic<bool> running{false};
    int error = kMclErrorNone;
    std::string errorText;
    bool outputEnded = false;

    std::chrono::steady_clock::time_point started{};
    std::atomic<double> elapsedFinal{0.0};
    std::atomic<std::int64_t> entriesDone{0};
    std::atomic<std::int64_t> samplesDone{0};

    double elapsed() const {
        // Counts live while running; afterwards it gives the time MclConvert stored at the end, or
        // 0 before a first run.
        if (!running)
            return elapsedFinal;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
};

} // namespace lumivex

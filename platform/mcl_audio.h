#pragma once

// Songs for the conversion layer: opens them one after another, decodes, resamples to the
// encoder's format and hands out encoder-sized frames, silence once the songs have run out.

#include "model/error.h"
#include "platform/ffmpeg_ptr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumivex {

struct MclAudioTarget {
    int sampleRate = 0;
    int channels = 2;
    int sampleFormat = 0; // AVSampleFormat
    int frameSize = 0;
};

// Samples of the file's best audio stream in its own rate, decoded length (MeasureAudioSamples);
// 0 when it cannot be read.
std::int64_t MclProbeSampleCount(const std::string& path);

class MclAudioReader {
  public:
    // Path of song `index`, nullopt when there are no more. Called when the previous song ends.
    using NextSong = std::function<std::optional<std::string>(int index)>;
    // A song cannot be read (an Audio error; its detail says which and why); true to skip it
    // and go on.
    using OnError = std::function<bool(const Error& error)>;
    using OnSongOpened = std::function<void(int index, std::int64_t samples)>;

    MclAudioReader(MclAudioTarget target, NextSong nextSong, OnError onError, OnSongOpened onOpened);
    ~MclAudioReader();
    MclAudioReader(const MclAudioReader&) = delete;
    MclAudioReader& operator=(const MclAudioReader&) = delete;

    // Exactly target.frameSize samples; nullptr when an error answer asked to stop.
    ff::FramePtr readFrame();
    // True while some song still has samples to give.
    bool songsLeft();
    bool stopped() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace lumivex

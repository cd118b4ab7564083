#pragma once

// The encoding side of the conversion layer: video and audio encoders and the muxer, run on a
// worker thread behind a short queue so that the caller's picture work overlaps the encoding.

#include "model/error.h"
#include "platform/ffmpeg_ptr.h"
#include "platform/mcl.h"
#include "platform/mcl_audio.h"
#include "platform/mcl_presets.h"

#include <QImage>
#include <future>
#include <memory>
#include <string>

namespace lumivex {

class MclEncoder {
  public:
    // Opens the output file and writes its header. On failure no file is left behind and the
    // error is Write (the file) or Codec/Memory (the encoders and muxer).
    // `threads`: as MclVideoSetEncoderThreads.
    static Result<std::unique_ptr<MclEncoder>> create(const MclOutputFormat& format, const std::string& path,
                                                      int width, int height, bool withAudio, int threads = 0);
    ~MclEncoder(); // finishes the file when finish() was not called
    MclEncoder(const MclEncoder&) = delete;
    MclEncoder& operator=(const MclEncoder&) = delete;

    int width() const;
    int height() const;
    bool hasAudio() const;
    MclAudioTarget audioTarget() const;

    // Queues a picture shown for `repeat` output frames (blocks while the queue is full).
    // False once the encoder has failed (see status()).
    bool addPicture(MclPicture picture, int repeat);
    // The same for a picture still being drawn: the worker waits for it in its turn.
    bool addPendingPicture(std::shared_future<MclPicture> picture, int repeat);
    // Queues target-sized audio.
    bool addAudio(ff::FramePtr frame);
    // Encodes everything queued, flushes the encoders, writes the trailer and closes the file.
    // The first failure of the encoder, if any.
    Result<void> finish();
    // The first failure so far: Picture (a picture could not be drawn), Codec, Memory or Write
    // (a full disk among them: the encoder then stops and finish() ends the file in the space
    // kept for that).
    Result<void> status() const;
    // After finish(): the file's end (its index) was written and the file closed, so it plays,
    // also after a failure. False when a file that needs its end (MP4, AVI) may not play.
    bool fileEnded() const;
    // Output video frames handed to the muxer: after finish(), the frames the file holds.
    std::int64_t videoFramesMuxed() const;

  private:
    MclEncoder();
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace lumivex

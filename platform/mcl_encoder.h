#pragma once

// The encoding side of the conversion layer: video and audio encoders and the muxer, run on a
// worker thread behind a short queue so that the caller's picture work overlaps the encoding.

#include "platform/ffmpeg_ptr.h"
#include "platform/mcl_audio.h"
#include "platform/mcl_presets.h"

#include <QImage>
#include <future>
#include <memory>
#include <string>

namespace lumivex {

class MclEncoder {
  public:
    // Opens the output file and writes its header. nullptr with `error` set on failure.
    static std::unique_ptr<MclEncoder> create(const MclOutputFormat& format, const std::string& path,
                                              int width, int height, bool withAudio, std::string& error);
    ~MclEncoder(); // finishes the file when finish() was not called
    MclEncoder(const MclEncoder&) = delete;
    MclEncoder& operator=(const MclEncoder&) = delete;

    int width() const;
    int height() const;
    bool hasAudio() const;
    MclAudioTarget audioTarget() const;

    // Queues a picture shown for `repeat` output frames (blocks while the queue is full).
    // False once the encoder has failed (see error()).
    bool addPicture(QImage picture, int repeat);
    // The same for a picture still being drawn: the worker waits for it in its turn.
    bool addPendingPicture(std::shared_future<QImage> picture, int repeat);
    // Queues target-sized audio.
    bool addAudio(ff::FramePtr frame);
    // Encodes everything queued, flushes the encoders, writes the trailer and closes the file.
    bool finish();
    // Error text of a failure ("" when none) and its kMclError* code.
    std::string error() const;
    int errorCode() const;

  private:
    MclEncoder();
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace lumivex

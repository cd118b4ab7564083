#pragma once

// Opening a song with libavformat: its best audio stream and that stream's decoder.

#include "model/error.h"
#include "platform/ffmpeg_ptr.h"

#include <string>

struct AVCodec;

namespace lumivex::ff {

struct AudioInput {
    InputContextPtr input;
    CodecContextPtr decoder; // made by OpenAudioDecoder
    const AVCodec* codec = nullptr;
    int stream = -1;
};

// Opens a file and finds its best audio stream; the other streams (cover pictures ...) are
// discarded. The error's kind says what failed: Argument for a path that is not a regular
// file (a pipe would block the open, a device would never end), Read when the file cannot be
// opened, Format when it holds no audio stream with samples in it. Its detail is FFmpeg's
// text, "not a regular file" or "no audio".
Result<void> OpenAudioInput(const std::string& path, AudioInput& audio);
// Opens the decoder of the stream found; a Format error with FFmpeg's text on failure.
Result<void> OpenAudioDecoder(AudioInput& audio);

} // namespace lumivex::ff

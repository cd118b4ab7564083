#pragma once

// Opening a song with libavformat: its best audio stream and that stream's decoder.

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

enum class AudioOpen {
    Ok,
    NotRegular, // a pipe would block the open, a device would never end
    NoFile,     // the file cannot be opened
    NoAudio,    // opened, but no audio stream with samples in it
};

// Opens a file and finds its best audio stream; the other streams (cover pictures ...) are
// discarded. `why` says what failed: FFmpeg's text, "not a regular file" or "no audio".
AudioOpen OpenAudioInput(const std::string& path, AudioInput& audio, std::string& why);
// Opens the decoder of the stream found; FFmpeg's text on failure, empty on success.
std::string OpenAudioDecoder(AudioInput& audio);

} // namespace lumivex::ff

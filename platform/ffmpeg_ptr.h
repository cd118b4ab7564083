#pragma once

// Owning pointers for FFmpeg objects and FFmpeg's error texts. Only forward declarations here: FFmpeg headers
// stay in the platform .cpp files.

#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;
struct AVAudioFifo;

namespace lumivex::ff {

struct CodecContextDeleter {
    void operator()(AVCodecContext* p) const;
};
struct InputContextDeleter { // avformat_open_input contexts
    void operator()(AVFormatContext* p) const;
};
struct OutputContextDeleter { // avformat_alloc_output_context2 contexts; closes their file
    void operator()(AVFormatContext* p) const;
};
struct FrameDeleter {
    void operator()(AVFrame* p) const;
};
struct PacketDeleter {
    void operator()(AVPacket* p) const;
};
struct SwsDeleter {
    void operator()(SwsContext* p) const;
};
struct SwrDeleter {
    void operator()(SwrContext* p) const;
};
struct AudioFifoDeleter {
    void operator()(AVAudioFifo* p) const;
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;

// FFmpeg's text for an error code.
std::string AvError(int code);

} // namespace lumivex::ff

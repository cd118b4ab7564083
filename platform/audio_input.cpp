/*
 * Finds a song's best audio stream with libavformat and, as a separate step, opens a decoder for
 * it, so a caller that only reads packets needs no decoder. OpenAudioInput has to succeed first:
 * OpenAudioDecoder relies on the context, codec and stream index it leaves in the AudioInput.
 * Errors from the second step carry an empty path.
 */
#include "platform/audio_input.h"

#include <filesystem>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lumivex::ff {

namespace {

Error Failure(Error::Kind kind, const std::string& path, const std::string& why) {
    return Error{kind, QString::fromStdString(path), QString::fromStdString(why)};
}

} // namespace

Result<void> OpenAudioInput(const std::string& path, AudioInput& audio) {
    // Releases whatever an earlier open left, a decoder included, so one AudioInput can be opened
    // again from the start.
    audio = AudioInput{};
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return Failure(Error::Kind::Argument, path, "这不是一个普通文件");
    AVFormatContext* raw = nullptr;
    // "file:" keeps a name with a colon ("a:b.mp3") from being taken for a protocol.
    int rc = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr);
    if (rc < 0)
        return Failure(Error::Kind::Read, path, AvError(rc));
    // Owned only from here on: avformat_open_input frees the context itself when it fails, and the
    // returns below leave the closing to audio.
    audio.input.reset(raw);
    if ((rc = avformat_find_stream_info(raw, nullptr)) < 0)
        return Failure(Error::Kind::Format, path, AvError(rc));
    audio.stream = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &audio.codec, 0);
    if (audio.stream < 0 || !audio.codec || raw->streams[audio.stream]->codecpar->sample_rate <= 0)
        return Failure(Error::Kind::Format, path, "文件里没有声音");
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (static_cast<int>(i) != audio.stream)
            raw->streams[i]->discard = AVDISCARD_ALL;
    return {};
}

Result<void> OpenAudioDecoder(AudioInput& audio) {
    audio.decoder.reset(avcodec_alloc_context3(audio.codec));
    if (!audio.decoder)
        return Failure(Error::Kind::Memory, {}, AvError(AVERROR(ENOMEM)));
    int rc = avcodec_parameters_to_context(audio.decoder.get(), audio.input->streams[audio.stream]->codecpar);
    if (rc >= 0)
        rc = avcodec_open2(audio.decoder.get(), audio.codec, nullptr);
    if (rc < 0) {
        // A failed open leaves no decoder behind, so a decoder that is set is also an opened one.
        audio.decoder.reset();
        return Failure(Error::Kind::Format, {}, AvError(rc));
    }
    if (audio.decoder->sample_rate <= 0 || audio.decoder->ch_layout.nb_channels <= 0) {
        audio.decoder.reset();
        return Failure(Error::Kind::Format, {}, "文件里没有声音");
    }
    return {};
}

} // namespace lumivex::ff

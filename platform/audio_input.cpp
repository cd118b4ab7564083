#include "platform/audio_input.h"

#include <filesystem>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lumivex::ff {

AudioOpen OpenAudioInput(const std::string& path, AudioInput& audio, std::string& why) {
    audio = AudioInput{};
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        why = "not a regular file";
        return AudioOpen::NotRegular;
    }
    AVFormatContext* raw = nullptr;
    // "file:" keeps a name with a colon ("a:b.mp3") from being taken for a protocol.
    int rc = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr);
    if (rc < 0) {
        why = AvError(rc);
        return AudioOpen::NoFile;
    }
    audio.input.reset(raw);
    if ((rc = avformat_find_stream_info(raw, nullptr)) < 0) {
        why = AvError(rc);
        return AudioOpen::NoAudio;
    }
    audio.stream = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &audio.codec, 0);
    if (audio.stream < 0 || !audio.codec || raw->streams[audio.stream]->codecpar->sample_rate <= 0) {
        why = "no audio";
        return AudioOpen::NoAudio;
    }
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (static_cast<int>(i) != audio.stream)
            raw->streams[i]->discard = AVDISCARD_ALL;
    return AudioOpen::Ok;
}

std::string OpenAudioDecoder(AudioInput& audio) {
    audio.decoder.reset(avcodec_alloc_context3(audio.codec));
    if (!audio.decoder)
        return AvError(AVERROR(ENOMEM));
    int rc = avcodec_parameters_to_context(audio.decoder.get(), audio.input->streams[audio.stream]->codecpar);
    if (rc >= 0)
        rc = avcodec_open2(audio.decoder.get(), audio.codec, nullptr);
    if (rc < 0) {
        audio.decoder.reset();
        return AvError(rc);
    }
    if (audio.decoder->sample_rate <= 0 || audio.decoder->ch_layout.nb_channels <= 0) {
        audio.decoder.reset();
        return "no audio";
    }
    return {};
}

} // namespace lumivex::ff

#include "platform/audio_length.h"

#include "platform/audio_input.h"

#include <QFile>
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

namespace lumivex {
namespace {

QString AvErrorText(int code) {
    return QString::fromLocal8Bit(ff::AvError(code).c_str());
}

QString NotAudio(const QString& path) {
    return QStringLiteral("无法打开音乐文件“%1”：不是可以播放的音频文件。").arg(path);
}

// Decodes every packet of the stream and counts the samples delivered. Used
// when the container does not give packet durations.
std::optional<qint64> DecodedSamples(ff::AudioInput& audio, QString* error, const QString& path) {
    AVFormatContext* fmt = audio.input.get();
    const int streamIndex = audio.stream;
    ff::PacketPtr pkt(av_packet_alloc());
    ff::FramePtr frame(av_frame_alloc());
    if (!pkt || !frame || !ff::OpenAudioDecoder(audio).empty()) {
        if (error)
            *error = NotAudio(path);
        return std::nullopt;
    }
    AVCodecContext* dec = audio.decoder.get();
    qint64 samples = 0;
    auto drain = [&] {
        while (avcodec_receive_frame(dec, frame.get()) >= 0) {
            samples += frame->nb_samples;
            av_frame_unref(frame.get());
        }
    };
    int rc = 0;
    while ((rc = av_read_frame(fmt, pkt.get())) >= 0) {
        if (pkt->stream_index == streamIndex) {
            // A damaged packet is dropped by the player too; keep counting.
            if (avcodec_send_packet(dec, pkt.get()) >= 0)
                drain();
        }
        av_packet_unref(pkt.get());
    }
    avcodec_send_packet(dec, nullptr);
    drain();
    if (rc != AVERROR_EOF) {
        if (error)
            *error = QStringLiteral("读取音乐文件“%1”时出错：%2").arg(path, AvErrorText(rc));
        return std::nullopt;
    }
    return samples;
}

bool OpenAudio(const QString& path, ff::AudioInput& audio, QString* error) {
    std::string why;
    switch (ff::OpenAudioInput(QFile::encodeName(path).toStdString(), audio, why)) {
    case ff::AudioOpen::Ok:
        return true;
    case ff::AudioOpen::NotRegular:
        if (error)
            *error = QStringLiteral("无法打开音乐文件“%1”：不是普通文件").arg(path);
        return false;
    case ff::AudioOpen::NoFile:
        if (error)
            *error =
                QStringLiteral("无法打开音乐文件“%1”：%2").arg(path, QString::fromLocal8Bit(why.c_str()));
        return false;
    case ff::AudioOpen::NoAudio:
        break;
    }
    if (error)
        *error = NotAudio(path);
    return false;
}

} // namespace

std::optional<qint64> MeasureAudioLength(const QString& path, QString* error) {
    ff::AudioInput audio;
    if (!OpenAudio(path, audio, error))
        return std::nullopt;
    AVFormatContext* fmt = audio.input.get();
    const int s = audio.stream;
    AVStream* st = fmt->streams[s];
    const int rate = st->codecpar->sample_rate;

    // Sum of packet durations less the samples the decoder is told to drop
    // (encoder delay at the start, padding at the end): the decoded length,
    // without decoding. The packets buffered by the stream probe come first.
    ff::PacketPtr pkt(av_packet_alloc());
    if (!pkt) {
        if (error)
            *error = AvErrorText(AVERROR(ENOMEM));
        return std::nullopt;
    }
    qint64 samples = 0, dropped = 0, packets = 0;
    bool durationsKnown = true;
    int rc = 0;
    while ((rc = av_read_frame(fmt, pkt.get())) >= 0) {
        if (pkt->stream_index == s) {
            ++packets;
            if (pkt->duration <= 0) {
                durationsKnown = false;
                av_packet_unref(pkt.get());
                break;
            }
            samples += av_rescale_q(pkt->duration, st->time_base, AVRational{1, rate});
            size_t size = 0;
            const uint8_t* skip = av_packet_get_side_data(pkt.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
            if (skip && size >= 8)
                dropped += qint64(AV_RL32(skip)) + qint64(AV_RL32(skip + 4));
        }
        av_packet_unref(pkt.get());
    }
    if (durationsKnown && rc != AVERROR_EOF) {
        if (error)
            *error = QStringLiteral("读取音乐文件“%1”时出错：%2").arg(path, AvErrorText(rc));
        return std::nullopt;
    }
    if (!durationsKnown) {
        // Start again from the top and let the decoder count.
        if (!OpenAudio(path, audio, error))
            return std::nullopt;
        const std::optional<qint64> decoded = DecodedSamples(audio, error, path);
        if (!decoded)
            return std::nullopt;
        samples = *decoded;
        dropped = 0;
    }
    if (packets == 0) {
        if (error)
            *error = NotAudio(path);
        return std::nullopt;
    }
    const qint64 kept = std::max<qint64>(0, samples - dropped);
    return kept * 1000 / rate;
}

} // namespace lumivex

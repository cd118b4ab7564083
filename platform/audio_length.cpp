#include "platform/audio_length.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

namespace lumivex {
namespace {

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};

QString AvErrorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromLocal8Bit(buf);
}

QString NotAudio(const QString& path) {
    return QStringLiteral("无法打开音乐文件“%1”：不是可以播放的音频文件。").arg(path);
}

// Decodes every packet of the stream and counts the samples delivered. Used
// when the container does not give packet durations.
std::optional<qint64> DecodedSamples(AVFormatContext* fmt, int streamIndex, const AVCodec* codec,
                                     QString* error, const QString& path) {
    std::unique_ptr<AVCodecContext, CodecFree> dec(avcodec_alloc_context3(codec));
    std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!dec || !pkt || !frame ||
        avcodec_parameters_to_context(dec.get(), fmt->streams[streamIndex]->codecpar) < 0 ||
        avcodec_open2(dec.get(), codec, nullptr) < 0) {
        if (error)
            *error = NotAudio(path);
        return std::nullopt;
    }
    qint64 samples = 0;
    auto drain = [&] {
        while (avcodec_receive_frame(dec.get(), frame.get()) >= 0) {
            samples += frame->nb_samples;
            av_frame_unref(frame.get());
        }
    };
    int rc = 0;
    while ((rc = av_read_frame(fmt, pkt.get())) >= 0) {
        if (pkt->stream_index == streamIndex) {
            // A damaged packet is dropped by the player too; keep counting.
            if (avcodec_send_packet(dec.get(), pkt.get()) >= 0)
                drain();
        }
        av_packet_unref(pkt.get());
    }
    avcodec_send_packet(dec.get(), nullptr);
    drain();
    if (rc != AVERROR_EOF) {
        if (error)
            *error = QStringLiteral("读取音乐文件“%1”时出错：%2").arg(path, AvErrorText(rc));
        return std::nullopt;
    }
    return samples;
}

struct OpenedAudio {
    std::unique_ptr<AVFormatContext, FormatCloser> fmt;
    int stream = -1;
    const AVCodec* codec = nullptr;
};

std::optional<OpenedAudio> OpenAudio(const QString& path, QString* error) {
    // A pipe would block the open, a device would never end.
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("无法打开音乐文件“%1”：不是普通文件").arg(path);
        return std::nullopt;
    }
    AVFormatContext* raw = nullptr;
    // "file:" keeps a name with a colon ("a:b.mp3") from being taken for a protocol.
    const int rc = avformat_open_input(&raw, ("file:" + QFile::encodeName(path)).constData(), nullptr, nullptr);
    if (rc < 0) {
        if (error)
            *error = QStringLiteral("无法打开音乐文件“%1”：%2").arg(path, AvErrorText(rc));
        return std::nullopt;
    }
    OpenedAudio a;
    a.fmt.reset(raw);
    if (avformat_find_stream_info(a.fmt.get(), nullptr) < 0) {
        if (error)
            *error = NotAudio(path);
        return std::nullopt;
    }
    a.stream = av_find_best_stream(a.fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &a.codec, 0);
    if (a.stream < 0 || !a.codec || a.fmt->streams[a.stream]->codecpar->sample_rate <= 0) {
        if (error)
            *error = NotAudio(path);
        return std::nullopt;
    }
    // Cover pictures and other streams are skipped by the demuxer.
    for (unsigned i = 0; i < a.fmt->nb_streams; ++i)
        if (static_cast<int>(i) != a.stream)
            a.fmt->streams[i]->discard = AVDISCARD_ALL;
    return a;
}

} // namespace

std::optional<qint64> MeasureAudioLength(const QString& path, QString* error) {
    std::optional<OpenedAudio> audio = OpenAudio(path, error);
    if (!audio)
        return std::nullopt;
    AVFormatContext* fmt = audio->fmt.get();
    const int s = audio->stream;
    AVStream* st = fmt->streams[s];
    const int rate = st->codecpar->sample_rate;

    // Sum of packet durations less the samples the decoder is told to drop
    // (encoder delay at the start, padding at the end): the decoded length,
    // without decoding. The packets buffered by the stream probe come first.
    std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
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
        audio = OpenAudio(path, error);
        if (!audio)
            return std::nullopt;
        const std::optional<qint64> decoded =
            DecodedSamples(audio->fmt.get(), audio->stream, audio->codec, error, path);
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

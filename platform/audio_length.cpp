/*
 * Measures how many samples a song decodes to by adding up its packets' durations and taking off
 * the samples marked to be skipped. As soon as one audio packet has no duration, that sum is given
 * up, the file is opened again and the decoder counts instead. Both ways treat a read that stops
 * before the end of the file as an error, never as a shorter song.
 */
#include "platform/audio_length.h"

#include "platform/audio_input.h"
#include "platform/system_error_text.h"

#include <QFile>
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

namespace lumivex {
namespace {

Error NotAudio(const QString& path) {
    return Error{Error::Kind::Format, path,
                 QStringLiteral("无法打开音乐文件“%1”：不是可以播放的音频文件。").arg(path)};
}

Error ReadFailed(const QString& path, int rc) {
    return Error{Error::Kind::Read, path,
                 QStringLiteral("读取音乐文件“%1”时出错：%2").arg(path, AvErrorText(rc))};
}

// Decodes every packet of the stream and counts the samples delivered. Used
// when the container does not give packet durations.
Result<qint64> DecodedSamples(ff::AudioInput& audio, const QString& path) {
    AVFormatContext* fmt = audio.input.get();
    const int streamIndex = audio.stream;
    ff::PacketPtr pkt(av_packet_alloc());
    ff::FramePtr frame(av_frame_alloc());
    if (!pkt || !frame || !ff::OpenAudioDecoder(audio).ok())
        return NotAudio(path);
    AVCodecContext* dec = audio.decoder.get();
    qint64 samples = 0;
    auto drain = [&] {
        // Stops at any negative code, whether the decoder wants another packet or has been
        // emptied, so the same loop serves after each packet and at the end.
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
    // The null packet starts draining; without it the frames the decoder still holds back would be
    // missing from the count.
    avcodec_send_packet(dec, nullptr);
    drain();
    if (rc != AVERROR_EOF)
        return ReadFailed(path, rc);
    return samples;
}

Result<void> OpenAudio(const QString& path, ff::AudioInput& audio) {
    const Result<void> opened = ff::OpenAudioInput(QFile::encodeName(path).toStdString(), audio);
    if (opened)
        return {};
    // The kinds are kept but the detail becomes a user text; FFmpeg's own words survive only for
    // Read.
    switch (opened.error().kind) {
    case Error::Kind::Argument:
        return Error{Error::Kind::Argument, path,
                     QStringLiteral("无法打开音乐文件“%1”：不是普通文件").arg(path)};
    case Error::Kind::Read:
        return Error{Error::Kind::Read, path,
                     QStringLiteral("无法打开音乐文件“%1”：%2").arg(path, opened.error().detail)};
    default:
        return NotAudio(path);
    }
}

} // namespace

Result<AudioSamples> MeasureAudioSamples(const QString& path) {
    ff::AudioInput audio;
    if (Result<void> opened = OpenAudio(path, audio); !opened)
        return opened.error();
    AVFormatContext* fmt = audio.input.get();
    const int s = audio.stream;
    AVStream* st = fmt->streams[s];
    const int rate = st->codecpar->sample_rate;

    // Sum of packet durations less the samples the decoder is told to drop
    // (encoder delay at the start, padding at the end): the decoded length,
    // without decoding. The packets buffered by the stream probe come first.
    ff::PacketPtr pkt(av_packet_alloc());
    if (!pkt)
        return Error{Error::Kind::Memory, path, AvErrorText(AVERROR(ENOMEM))};
    qint64 samples = 0, dropped = 0, packets = 0;
    bool durationsKnown = true;
    int rc = 0;
    while ((rc = av_read_frame(fmt, pkt.get())) >= 0) {
        if (pkt->stream_index == s) {
            ++packets;
            // One unknown duration spoils the sum, so reading stops here. The packet is already
            // counted, which keeps the check for an empty stream further down from failing.
            if (pkt->duration <= 0) {
                durationsKnown = false;
                av_packet_unref(pkt.get());
                break;
            }
            // Converts from the stream's time base to samples: a duration of 20 at 1/1000 s and a
            // rate of 48000 adds 960.
            samples += av_rescale_q(pkt->duration, st->time_base, AVRational{1, rate});
            size_t size = 0;
            const uint8_t* skip = av_packet_get_side_data(pkt.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
            // The data starts with two little-endian 32-bit counts, the samples to skip at the
            // packet's start and at its end. With 1105 at the start of one packet and 600 at the
            // end of another, dropped becomes 1705.
            if (skip && size >= 8)
                dropped += qint64(AV_RL32(skip)) + qint64(AV_RL32(skip + 4));
        }
        av_packet_unref(pkt.get());
    }
    // After the break above, rc still holds a successful read, so it is judged only when the loop
    // ran out by itself.
    if (durationsKnown && rc != AVERROR_EOF)
        return ReadFailed(path, rc);
    if (!durationsKnown) {
        // Start again from the top and let the decoder count.
        if (Result<void> opened = OpenAudio(path, audio); !opened)
            return opened.error();
        const Result<qint64> decoded = DecodedSamples(audio, path);
        if (!decoded)
            return decoded.error();
        samples = *decoded;
        // The decoder leaves out the marked samples itself; subtracting them again would shorten
        // the song twice.
        dropped = 0;
    }
    if (packets == 0)
        return NotAudio(path);
    // The clamp covers files whose skip counts exceed their sum: 1152 less 1705 gives 0, not a
    // negative length.
    return AudioSamples{std::max<qint64>(0, samples - dropped), rate};
}

Result<qint64> MeasureAudioLength(const QString& path) {
    const Result<AudioSamples> length = MeasureAudioSamples(path);
    if (!length)
        return length.error();
    return length->milliseconds();
}

} // namespace lumivex

#include "platform/first_frame.h"

#include "platform/ffmpeg_ptr.h"

#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace lumivex {

namespace {
// A clip's first picture comes within its first packets; a file that gives none by then has none.
constexpr int kMaxPackets = 400;
constexpr int kBlackLuma = 40; // average luma (of 255) below which a picture counts as black

// Average luma of a planar YUV picture, sampled every 8th pixel of every 8th row; -1 for other
// pixel formats.
int AverageLuma(const AVFrame* f) {
    const AVPixelFormat format = static_cast<AVPixelFormat>(f->format);
    if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUV422P && format != AV_PIX_FMT_YUV444P &&
        format != AV_PIX_FMT_YUVJ420P)
        return -1;
    qint64 sum = 0, count = 0;
    for (int y = 0; y < f->height; y += 8)
        for (int x = 0; x < f->width; x += 8) {
            sum += f->data[0][static_cast<qint64>(y) * f->linesize[0] + x];
            ++count;
        }
    return count == 0 ? -1 : static_cast<int>(sum / count);
}
} // namespace

QImage FirstVideoFrame(const QString& path, QSize bound) {
    if (bound.isEmpty() || !QFileInfo(path).isFile())
        return {};
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, ("file:" + QFile::encodeName(path).toStdString()).c_str(), nullptr,
                            nullptr) < 0)
        return {};
    ff::InputContextPtr input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return {};
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return {};
    ff::CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), raw->streams[stream]->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};
    ff::PacketPtr packet(av_packet_alloc());
    ff::FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return {};
    // The first picture that is not black; the last one decoded when all are.
    ff::FramePtr kept(av_frame_alloc());
    if (!kept)
        return {};
    bool got = false, done = false;
    for (int n = 0; n < kMaxPackets && !done; ++n) {
        const int rc = av_read_frame(raw, packet.get());
        if (rc < 0)
            avcodec_send_packet(decoder.get(), nullptr); // drain what the decoder holds
        else if (packet->stream_index == stream)
            avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        bool decoded = false;
        while (!done && avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            decoded = true;
            av_frame_unref(kept.get());
            av_frame_move_ref(kept.get(), frame.get());
            got = true;
            done = AverageLuma(kept.get()) < 0 || AverageLuma(kept.get()) > kBlackLuma;
        }
        if (rc < 0 && !decoded)
            break;
    }
    frame = std::move(kept);
    if (!got || frame->width <= 0 || frame->height <= 0)
        return {};
    // The stored picture's aspect (4:3 for the disc sizes) decides the shape shown.
    QSize shown(frame->width, frame->height);
    const AVRational sar = frame->sample_aspect_ratio;
    if (sar.num > 0 && sar.den > 0)
        shown.setWidth(static_cast<int>(static_cast<qint64>(frame->width) * sar.num / sar.den));
    shown = shown.scaled(bound, Qt::KeepAspectRatio);
    if (shown.isEmpty())
        return {};
    ff::SwsPtr scale(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    shown.width(), shown.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr));
    if (!scale)
        return {};
    QImage picture(shown, QImage::Format_RGB32);
    uint8_t* planes[1] = {picture.bits()};
    const int strides[1] = {static_cast<int>(picture.bytesPerLine())};
    sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    return picture;
}

} // namespace lumivex

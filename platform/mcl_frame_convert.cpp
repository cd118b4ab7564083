/*
 * Each conversion first decides where the picture belongs in the frame, then tries the libyuv
 * path, which handles only full-frame 32-bit pictures, and falls back to swscale when that path
 * declines or fails. convertForEncoder wraps this with one freshly allocated block holding all
 * three planes, and referConverted later exposes such a block as an AVFrame without copying. The
 * two must agree on the block's layout, so both take it from PackedPlanesOf. The scaling context
 * and the scratch buffer live in the converter and are reused between calls, so one converter must
 * not run two conversions at once.
 */
#include "platform/mcl_frame_convert.h"

#include "platform/ffmpeg_ptr.h"
#include "platform/mcl_presets.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <libyuv/convert_from_argb.h>
#include <libyuv/scale_argb.h>
#include <vector>

namespace lumivex {

namespace {

// A packed frame's planes (MclPicture::planes): Y, then U and V at half the size each way.
struct PackedPlanes {
    std::size_t offset[3];
    int stride[3];
    std::size_t size;
};

// Rows carry no padding, so each stride equals its plane's width. For 720 x 576, luma takes 414720
// bytes and each chroma plane 360 * 288 = 103680, giving offsets 0, 414720 and 518400 and a size
// of 622080.
PackedPlanes PackedPlanesOf(int width, int height) {
    const std::size_t luma = std::size_t(width) * height, chroma = std::size_t(width / 2) * (height / 2);
    return {{0, luma, luma + chroma}, {width, width / 2, width / 2}, luma + 2 * chroma};
}

// A picture of the frame's size, or twice it, was drawn for the frame (its bars included) and
// fills it whatever its proportions (a 16:9 disc's 720 x 576 frame); any other is fitted whole.
MclRect PlaceInFrame(QSize picture, int frameWidth, int frameHeight, MclDisplay display) {
    if (picture == QSize(frameWidth, frameHeight) || picture == QSize(frameWidth, frameHeight) * 2)
        return {0, 0, frameWidth, frameHeight};
    return MclFitPicture(picture.width(), picture.height(), frameWidth, frameHeight, display);
}

} // namespace

struct MclFrameConverter::Impl {
    bool useLibyuv = true;
    ff::SwsPtr sws;
    std::vector<std::uint8_t> half; // a twice-size picture box-filtered to the frame size

    // libyuv's ARGB is the byte order B, G, R, A: a 32-bit QImage on a little-endian machine.
    bool libyuv(const QImage& picture, int frameWidth, int frameHeight, std::uint8_t* const planes[3],
                const int strides[3]) {
        const QImage::Format f = picture.format();
        // False here means "not handled" rather than an error: convert then goes on to swscale.
        if (!useLibyuv || Q_BYTE_ORDER != Q_LITTLE_ENDIAN ||
            (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
             f != QImage::Format_ARGB32_Premultiplied))
            return false;
        const std::uint8_t* argb = picture.constBits();
        int stride = int(picture.bytesPerLine());
        // For a 720 x 576 frame this takes a 1440 x 1152 picture, and each output pixel averages a
        // 2 x 2 block.
        if (picture.width() == 2 * frameWidth && picture.height() == 2 * frameHeight) {
            half.resize(std::size_t(frameWidth) * frameHeight * 4);
            if (libyuv::ARGBScale(argb, stride, picture.width(), picture.height(), half.data(),
                                  frameWidth * 4, frameWidth, frameHeight, libyuv::kFilterBox) != 0)
                return false;
            argb = half.data();
            stride = frameWidth * 4;
        } else if (picture.width() != frameWidth || picture.height() != frameHeight) {
            return false;
        }
        return libyuv::ARGBToI420(argb, stride, planes[0], strides[0], planes[1], strides[1], planes[2],
                                  strides[2], frameWidth, frameHeight) == 0;
    }
};

MclFrameConverter::MclFrameConverter(bool useLibyuv) : d_(std::make_unique<Impl>()) {
    d_->useLibyuv = useLibyuv;
}
MclFrameConverter::~MclFrameConverter() = default;

MclPicture MclFrameConverter::convertForEncoder(const QImage& picture, const MclFrameTarget& target) {
    if (!target.isValid())
        return {};
    const int w = target.width, h = target.height;
    const PackedPlanes packed = PackedPlanesOf(w, h);
    // Not cleared first: the conversion writes every byte.
    std::shared_ptr<std::uint8_t[]> planes = std::make_shared_for_overwrite<std::uint8_t[]>(packed.size);
    std::uint8_t* const to[3] = {planes.get() + packed.offset[0], planes.get() + packed.offset[1],
                                 planes.get() + packed.offset[2]};
    if (!convert(picture, target.display, w, h, to, packed.stride))
        return {};
    MclPicture converted;
    converted.planes = std::move(planes);
    converted.width = w;
    converted.height = h;
    // The size of the source picture, which may differ from the frame size stored above.
    converted.drawn = picture.size();
    return converted;
}

bool MclFrameConverter::referConverted(const MclPicture& converted, AVFrame* frame) {
    // Done before the checks, so that a false return leaves the frame empty instead of holding its
    // previous picture.
    av_frame_unref(frame);
    if (!converted.planes || converted.width < 2 || converted.height < 2)
        return false;
    const PackedPlanes packed = PackedPlanesOf(converted.width, converted.height);
    // The frame holds its own share of the planes until the encoder lets go of the last copy.
    auto* share = new std::shared_ptr<const std::uint8_t[]>(converted.planes);
    // The read-only flag makes FFmpeg treat the buffer as not writable, so code that asks for a
    // writable frame gets a copy and the shared planes stay unchanged despite the const_cast.
    frame->buf[0] = av_buffer_create(
        const_cast<std::uint8_t*>(share->get()), packed.size,
        [](void* opaque, std::uint8_t*) {
            delete static_cast<std::shared_ptr<const std::uint8_t[]>*>(opaque);
        },
        share, AV_BUFFER_FLAG_READONLY);
    // The free callback does not run when the buffer could not be created, so the share has to be
    // deleted here.
    if (!frame->buf[0]) {
        delete share;
        return false;
    }
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = converted.width;
    frame->height = converted.height;
    for (int i = 0; i < 3; ++i) {
        // All three planes point into buf[0], so that single reference keeps the whole picture
        // alive.
        frame->data[i] = frame->buf[0]->data + packed.offset[i];
        frame->linesize[i] = packed.stride[i];
    }
    return true;
}

bool MclFrameConverter::convert(const QImage& source, MclDisplay display, int frameWidth, int frameHeight,
                                std::uint8_t* const planes[3], const int strides[3]) {
    if (source.isNull() || frameWidth < 2 || frameHeight < 2)
        return false;
    const MclRect whole = PlaceInFrame(source.size(), frameWidth, frameHeight, display);
    // The libyuv path writes from the frame's top left corner and draws no bars, so a letterboxed
    // picture must not reach it.
    if (whole.width == frameWidth && whole.height == frameHeight &&
        d_->libyuv(source, frameWidth, frameHeight, planes, strides))
        return true;
    QImage picture = source;
    AVPixelFormat srcFormat;
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // QImage keeps these formats as native 32-bit words with alpha in the top byte, so the
        // order of the bytes in memory depends on the machine.
        srcFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
        break;
    case QImage::Format_RGB888:
        srcFormat = AV_PIX_FMT_RGB24;
        break;
    case QImage::Format_BGR888:
        srcFormat = AV_PIX_FMT_BGR24;
        break;
    case QImage::Format_Grayscale8:
        srcFormat = AV_PIX_FMT_GRAY8;
        break;
    default:
        picture = picture.convertToFormat(QImage::Format_RGB32);
        srcFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
        break;
    }
    const MclRect r = PlaceInFrame(picture.size(), frameWidth, frameHeight, display);
    if (r.width != frameWidth || r.height != frameHeight) {
        // Limited-range black is Y 16 with U and V at 128. The fill covers full strides, so any
        // row padding must belong to the caller's planes too.
        std::memset(planes[0], 16, std::size_t(strides[0]) * frameHeight);
        std::memset(planes[1], 128, std::size_t(strides[1]) * (frameHeight / 2));
        std::memset(planes[2], 128, std::size_t(strides[2]) * (frameHeight / 2));
    }
    // The cached call returns the old context when the parameters match and otherwise frees it and
    // makes another. Ownership is therefore released first, or the old context would be freed
    // twice.
    d_->sws.reset(sws_getCachedContext(d_->sws.release(), picture.width(), picture.height(), srcFormat,
                                       r.width, r.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                       nullptr));
    if (!d_->sws)
        return false;
    const uint8_t* src[4] = {picture.constBits(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    // Each plane starts at the picture's corner, with the offsets halved for chroma. With r.x = 0,
    // r.y = 72 and strides of 720 and 360, Y starts at byte 51840 and U and V at 36 * 360 = 12960.
    uint8_t* dst[4] = {planes[0] + r.y * strides[0] + r.x, planes[1] + (r.y / 2) * strides[1] + r.x / 2,
                       planes[2] + (r.y / 2) * strides[2] + r.x / 2, nullptr};
    const int dstStride[4] = {strides[0], strides[1], strides[2], 0};
    sws_scale(d_->sws.get(), src, srcStride, 0, picture.height(), dst, dstStride);
    return true;
}

} // namespace lumivex

/*
 * Loads a whole picture file into memory and turns it into a QImage. Bytes that begin with BM go
 * to readBmp first; when it returns false, or the bytes begin otherwise, QImageReader gets the
 * same bytes, and only its failure or a failed open becomes an Error. The decoder, packet and
 * frame are kept from one call to the next, so one object serves one call at a time.
 */
#include "platform/mcl_picture.h"

#include "platform/system_error_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cstring>

namespace lumivex {

MclPictureReader::MclPictureReader() : packet_(av_packet_alloc()), frame_(av_frame_alloc()) {}

MclPictureReader::~MclPictureReader() = default;

bool MclPictureReader::readBmp(const QByteArray& bytes, QImage& picture) {
    if (!bmp_) {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_BMP);
        // Either allocation in the constructor can have given null, and that is noticed only here.
        if (!codec || !packet_ || !frame_)
            return false; // QImageReader reads the file instead
        bmp_.reset(avcodec_alloc_context3(codec));
        if (!bmp_ || avcodec_open2(bmp_.get(), codec, nullptr) < 0) {
            bmp_.reset();
            return false;
        }
    }
    // The decoder reads only inside the packet; the bytes stay owned by the QByteArray.
    av_packet_unref(packet_.get());
    packet_->data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.constData()));
    packet_->size = int(bytes.size());
    const int sent = avcodec_send_packet(bmp_.get(), packet_.get());
    // The packet only borrowed the array, so it lets go at once; otherwise the pointer would
    // outlive the caller's bytes.
    packet_->data = nullptr;
    packet_->size = 0;
    if (sent < 0 || avcodec_receive_frame(bmp_.get(), frame_.get()) < 0) {
        bmp_.reset(); // a fresh decoder for the next file
        return false;
    }
    QImage::Format format;
    int bytesPerPixel;
    switch (frame_->format) {
    case AV_PIX_FMT_BGR24:
        format = QImage::Format_BGR888;
        bytesPerPixel = 3;
        break;
    case AV_PIX_FMT_BGRA:
    case AV_PIX_FMT_BGR0:
        format = QImage::Format_RGB32; // B,G,R,x bytes are 0xffRRGGBB words on little-endian
        bytesPerPixel = 4;
        break;
    // Other pixel layouts, such as palette ones, are refused, but the decoder stays open because
    // decoding itself worked.
    default:
        av_frame_unref(frame_.get());
        return false;
    }
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN && bytesPerPixel == 4) {
        av_frame_unref(frame_.get());
        return false;
    }
    picture = QImage(frame_->width, frame_->height, format);
    if (picture.isNull()) {
        av_frame_unref(frame_.get());
        return false;
    }
    // Rows are copied singly because both sides may pad them: 5 pixels of 3 bytes are 15 bytes,
    // while a QImage row takes 16.
    const std::size_t rowBytes = std::size_t(frame_->width) * bytesPerPixel;
    for (int y = 0; y < frame_->height; ++y) // linesize is negative for bottom-up files
        std::memcpy(picture.scanLine(y), frame_->data[0] + std::ptrdiff_t(y) * frame_->linesize[0], rowBytes);
    av_frame_unref(frame_.get());
    return true;
}

Result<QImage> MclPictureReader::read(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return Error{Error::Kind::Picture, file.fileName(),
                     QStringLiteral("无法读取画面文件“%1”：%2").arg(file.fileName(), FileErrorText(file))};
    const QByteArray bytes = file.readAll();
    QImage picture;
    if (bytes.startsWith("BM") && readBmp(bytes, picture))
        return picture;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    if (reader.read(&picture))
        return picture;
    return Error{Error::Kind::Picture, file.fileName(),
                 QStringLiteral("画面文件“%1”不是可以读取的图片").arg(file.fileName())};
}

} // namespace lumivex

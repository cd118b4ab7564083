#pragma once

// Reads the picture files of the conversion layer. BMP files (what the render writes for every
// frame) go through FFmpeg's BMP decoder, several times faster than the generic reader; any
// other picture goes through QImageReader.

#include "model/error.h"
#include "platform/ffmpeg_ptr.h"

#include <QImage>
#include <string>

namespace lumivex {

class MclPictureReader {
  public:
    MclPictureReader();
    ~MclPictureReader();
    MclPictureReader(const MclPictureReader&) = delete;
    MclPictureReader& operator=(const MclPictureReader&) = delete;

    // The picture, or a Picture error whose detail says why the file cannot be read as one.
    Result<QImage> read(const std::string& path);

  private:
    bool readBmp(const QByteArray& bytes, QImage& picture);
    ff::CodecContextPtr bmp_;
    ff::PacketPtr packet_;
    ff::FramePtr frame_;
};

} // namespace lumivex

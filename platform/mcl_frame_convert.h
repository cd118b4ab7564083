#pragma once

// Turns one picture into one 4:2:0 output frame (BT.601, limited range). A picture of the frame
// size, or of twice it (box filtered down), whose place is the whole frame goes through libyuv
// at 1 : 1; any other picture (letterboxed, another size) through swscale.

#include "platform/mcl.h"

#include <QImage>
#include <cstdint>
#include <memory>

struct AVFrame;

namespace lumivex {

class MclFrameConverter {
  public:
    // useLibyuv false: swscale for every picture (the benchmark's reference).
    explicit MclFrameConverter(bool useLibyuv = true);
    ~MclFrameConverter();
    MclFrameConverter(const MclFrameConverter&) = delete;
    MclFrameConverter& operator=(const MclFrameConverter&) = delete;

    // Writes the picture into the planes (Y, U, V) of a frameWidth x frameHeight frame: a picture
    // of the frame's size or twice it fills the frame, any other is placed as MclFitPicture says
    // (black around it). False when the picture cannot be converted.
    bool convert(const QImage& picture, MclDisplay display, int frameWidth, int frameHeight,
                 std::uint8_t* const planes[3], const int strides[3]);
    // The picture converted into a frame of `target`, for the encoder; null when it cannot be.
    MclPicture convertForEncoder(const QImage& picture, const MclFrameTarget& target);
    // `frame` (unreferenced first) made a 4:2:0 frame whose planes are those of a picture from
    // convertForEncoder, shared, not copied; false for a picture without planes or when out of
    // memory.
    static bool referConverted(const MclPicture& converted, AVFrame* frame);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace lumivex

#pragma once

// How rlottie 0.1.0 (Debian 12's librlottie 0.1+dfsg) draws, where it differs from QPainter: the
// tree drawing (MovieTreePainter) copies these so that its pictures are the library's. The build
// takes exactly this version (cmake/LumivexDeps.cmake); a new one is taken once
// MovieTreeDrawing's tests pass with it (their feature table, and every sample template within
// 40 dB), with these mended to what it does.

#include <QColor>
#include <algorithm>
#include <cmath>

namespace lumivex::rlottie_quirks {

inline constexpr const char* kVersion = "0.1.0";

// Every picture shows about 0.8 % darker than it is (measured against its output: a factor of
// 254/255 twice, as if full opacity were (255 * 255) >> 8 and applied twice). Pictures drawn here
// are scaled the same once, by 253/255 (the nearest).
inline constexpr double kImageDarkening = 254.0 / 255.0 * 254.0 / 255.0;
inline constexpr int kImageScale = 253;

// A picture's opacity for its layer's alpha (of 255), before the darkening: (255 * alpha) >> 8.
inline double imageOpacity(int alpha) {
    return ((255 * alpha) >> 8) / 255.0;
}

// A translucent colour is premultiplied truncating (c * a / 255), where Qt rounds, so shapes faded
// far (where a unit is a large part of the colour) would come out brighter in Qt, over the whole of
// a frame-sized card. The colour that Qt's 16-bit premultiplication rounds to the library's.
inline QColor colour(int r, int g, int b, int a) {
    if (a == 255 || a == 0)
        return QColor(r, g, b, a);
    auto channel = [a](int c) {
        const int premultiplied = c * a / 255;
        return quint16(std::min(65535, (premultiplied * 65535 + a / 2) / a));
    };
    return QColor::fromRgba64(channel(r), channel(g), channel(b), quint16(a * 257));
}

// A picture matrix whose scale is within 1e-6 of 1 is a translation (measured: 1 + 9.5e-7 is
// none, 1 + 1.07e-6 is one), and the picture is copied at the translation truncated toward zero
// (not rounded: a picture at x = 209.98 starts at pixel 209).
inline bool isTranslation(float m11, float m22) {
    return std::abs(m11 - 1.0f) <= 1e-6f && std::abs(m22 - 1.0f) <= 1e-6f;
}

// Any other scale takes the nearest picture pixel to each pixel centre, through the float inverse
// in 16.16 fixed point, clamped to the picture: the picture column or row for `position` (picture
// units). Places beyond the edge are clamped to it anyway, so they are kept within what the fixed
// point holds first.
inline int samplePixel(float position, int size) {
    const int pixel = int(std::clamp(position, -1.0f, float(size)) * 65536.0f) >> 16;
    return std::clamp(pixel, 0, size - 1);
}

// A turned picture's pixels beyond its edge take the edge pixel (clamped), where a QPainter brush
// repeats the picture.

// A mask's path counts its points, where a shape's counts its floats.

} // namespace lumivex::rlottie_quirks

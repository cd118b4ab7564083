#pragma once

#include <QImage>

namespace lumivex {

// A picture as a PNG of stored (uncompressed) blocks and unfiltered rows, written straight as
// base64 for a data URI: the bytes live only until the movie library decodes them, so filtering
// and deflating would be work for nothing, and the converted rows and the PNG are made a few
// rows at a time rather than held whole (megabytes that would only be copied on).
// Rows of 8-bit RGB, or RGBA (not premultiplied) when the picture has an alpha channel.

// Characters of the PNG's base64, padded.
qsizetype StoredPngBase64Size(const QImage& picture);
// Writes them at `to` and returns the end.
char* WriteStoredPngBase64(const QImage& picture, char* to);

} // namespace lumivex

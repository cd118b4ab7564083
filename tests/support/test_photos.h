#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace lumivex::test {

// A picture split in two halves: `first` on the left (or top), `second` on the right (or bottom).
QImage TwoColourPicture(QSize size, QColor first, QColor second, bool leftRight = true);

// JPEG bytes of a picture (quality 90 unless told; progressive scan when asked).
QByteArray JpegBytes(const QImage& image, int quality = 90, bool progressive = false);
// The JPEG with an EXIF segment holding only the orientation tag, right after SOI.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation);
QByteArray PngBytes(const QImage& image);

// True when every quantisation table of the JPEG holds only 1s (quality 100).
bool JpegHasQuality100Tables(const QByteArray& jpeg);
QByteArray ReadAll(const QString& path);

// Mean colour of a small square of a picture.
QColor AverageColour(const QImage& image, QPoint centre, int radius = 2);
bool Near(QColor a, QColor b, int tolerance = 40);

} // namespace lumivex::test

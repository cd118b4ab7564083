#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace lumivex::test {

// A picture split in two halves: `first` on the left (or top), `second` on the right (or bottom).
QImage TwoColourPicture(QSize size, QColor first, QColor second, bool leftRight = true);

// Four coloured quarters (kQuarterColours: top-left, top-right, bottom-left, bottom-right) and a
// black dot in the centre, its diameter a tenth of the shorter side: a picture that shows whether
// all of a photo made it into a frame.
inline const QColor kQuarterColours[4] = {QColor(220, 40, 40), QColor(40, 200, 60), QColor(40, 70, 220),
                                          QColor(240, 220, 40)};
QImage QuartersPicture(QSize size);
// Whether `image` shows the quarters picture inside `where`: each colour near its quarter's
// middle and the dot at the centre. Failure says what was seen.
::testing::AssertionResult ShowsQuarters(const QImage& image, const QRect& where);

// A landscape-like picture: sky, sun and hills in colours that change with `index`.
QImage SceneryPicture(QSize size, int index);

// JPEG bytes of a picture (quality 90 unless told; progressive scan when asked).
QByteArray JpegBytes(const QImage& image, int quality = 90, bool progressive = false);
// The JPEG with an EXIF segment holding only the orientation tag, right after SOI.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation);
QByteArray PngBytes(const QImage& image);

// True when every quantisation table of the JPEG holds only 1s (quality 100).
bool JpegHasQuality100Tables(const QByteArray& jpeg);
QByteArray ReadAll(const QString& path);

// Photos of every shape: the build's demo photos (landscape, portrait, square, EXIF-rotated, png)
// and a panorama and a tiny one written into `dir`; the demo photos first, by name.
QStringList PhotosOfEveryShape(const QString& dir);

// Mean colour of a small square of a picture.
QColor AverageColour(const QImage& image, QPoint centre, int radius = 2);
bool Near(QColor a, QColor b, int tolerance = 40);

// A PNG header that claims w x h pixels, with almost no data behind it (how a decompression bomb
// looks to a reader that trusts the header).
QByteArray ClaimingPng(quint32 w, quint32 h);

// A photo-like picture of 4000 x 3000: gradients, shapes and fine noise, so its JPEG is
// camera-sized; `index` varies it.
QImage CameraPhoto(int index);

} // namespace lumivex::test

/*
 * Draws the pictures tests feed in, encodes them, and checks pictures that come back.
 * QuartersPicture and ShowsQuarters are a pair: one paints four known colours and a centre dot,
 * the other samples the same places through AverageColour and Near, so a crop, turn or flip shows
 * up as a wrong quarter. Other helpers work on raw bytes, adding an orientation tag to a JPEG,
 * reading its quantization tables or building a PNG by hand. Drawing follows from the size and
 * index passed in, with no state kept between calls.
 */
#include "support/test_photos.h"

#include "support/build_paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace lumivex::test {

// The second colour fills everything and the first is painted over its half, so an odd pixel goes
// to the second: a width of 5 gives 2 columns of the first and 3 of the second.
QImage TwoColourPicture(QSize size, QColor first, QColor second, bool leftRight) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(second);
    QPainter painter(&image);
    if (leftRight)
        painter.fillRect(0, 0, size.width() / 2, size.height(), first);
    else
        painter.fillRect(0, 0, size.width(), size.height() / 2, first);
    return image;
}

QImage QuartersPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h / 2, kQuarterColours[0]);
    // The right and lower quarters take the remainder (w - w / 2), since the image starts
    // uninitialised and an odd size would otherwise leave a strip unpainted.
    painter.fillRect(w / 2, 0, w - w / 2, h / 2, kQuarterColours[1]);
    painter.fillRect(0, h / 2, w / 2, h - h / 2, kQuarterColours[2]);
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, kQuarterColours[3]);
    // The dot must outsize the square ShowsQuarters samples. For 1800 x 600 its radius is 30,
    // while the sample reaches 15 each way, about 21 at its corners.
    const double r = std::min(w, h) / 20.0;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(w / 2.0, h / 2.0), r, r);
    return image;
}

QImage SceneryPicture(QSize size, int index) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    // Hues wrap at 360 because fromHsv takes 0 to 359; index 7 gives 361, so hue 1.
    sky.setColorAt(0, QColor::fromHsv((200 + index * 23) % 360, 150, 240));
    sky.setColorAt(1, QColor::fromHsv((30 + index * 23) % 360, 90, 255));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 160));
    // The disc moves right by 2% of the width per index, from 0.2 to 0.78, and starts over at
    // index 30.
    p.drawEllipse(QPointF(size.width() * (0.2 + 0.02 * (index % 30)), size.height() * 0.3), 24, 24);
    p.setBrush(QColor::fromHsv((100 + index * 17) % 360, 160, 120));
    p.drawEllipse(QRectF(-size.width() * 0.3, size.height() * 0.6, size.width() * 1.0, size.height() * 0.8));
    p.setBrush(QColor::fromHsv((120 + index * 17) % 360, 180, 90));
    p.drawEllipse(QRectF(size.width() * 0.3, size.height() * 0.7, size.width() * 1.0, size.height() * 0.7));
    p.end();
    return image;
}

::testing::AssertionResult ShowsQuarters(const QImage& image, const QRect& where) {
    const double x0 = where.x(), y0 = where.y(), w = where.width(), h = where.height();
    // Samples sit in the middle of each quarter, far from the borders that scaling blurs. For a
    // 100 x 80 area at (10, 20) they are (35, 40), (85, 40), (35, 80) and (85, 80), in the order
    // of kQuarterColours.
    const QPoint at[4] = {QPoint(qRound(x0 + w / 4), qRound(y0 + h / 4)),
                          QPoint(qRound(x0 + 3 * w / 4), qRound(y0 + h / 4)),
                          QPoint(qRound(x0 + w / 4), qRound(y0 + 3 * h / 4)),
                          QPoint(qRound(x0 + 3 * w / 4), qRound(y0 + 3 * h / 4))};
    const int radius = std::max(1, std::min(where.width(), where.height()) / 40);
    // Mismatches are gathered rather than returned at the first, so one failure message shows how
    // the whole picture is laid out.
    std::ostringstream wrong;
    for (int q = 0; q < 4; ++q) {
        const QColor seen = AverageColour(image, at[q], radius);
        if (!Near(seen, kQuarterColours[q]))
            wrong << "quarter " << q << " at (" << at[q].x() << "," << at[q].y() << ") is "
                  << seen.name().toStdString() << ", expected " << kQuarterColours[q].name().toStdString()
                  << "; ";
    }
    const QPoint centre = where.center();
    const QColor dot = AverageColour(image, centre, radius);
    if (!Near(dot, Qt::black))
        wrong << "centre (" << centre.x() << "," << centre.y() << ") is " << dot.name().toStdString()
              << ", expected the black dot";
    if (wrong.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.str();
}

QByteArray JpegBytes(const QImage& image, int quality, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    // Big-endian TIFF header, one IFD with one SHORT entry (0x0112), no next IFD.
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"
                                          "0001"
                                          "011200030000000100");
    // A SHORT sits at the front of the entry's four-byte value field: the hex above ends with its
    // high byte, this is the low one, and two padding bytes follow. Only values that fit one byte
    // work.
    tiff.append(char(orientation));
    tiff.append(QByteArray::fromHex("0000"
                                    "00000000"));
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    // The segment length counts its own two bytes but not the marker: 6 for the Exif header, 26 of
    // TIFF and 2 make 34, written 00 22.
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8));
    segment.append(char(length & 0xff));
    segment.append(payload);
    // The segment goes directly after the two-byte start marker, ahead of whatever segments the
    // JPEG already has.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Quality 100 scales every quantization step down to 1, so any other value answers false at once.
// A JPEG in which no table is found also answers false.
bool JpegHasQuality100Tables(const QByteArray& jpeg) {
    const auto* d = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    int tables = 0;
    qsizetype i = 2;
    while (i + 4 <= n && d[i] == 0xFF) {
        const unsigned marker = d[i + 1];
        const qsizetype len = (d[i + 2] << 8) | d[i + 3];
        // Compressed data follows the scan header and has no segment lengths to step by, so the
        // walk ends here.
        if (marker == 0xDA)
            break;
        if (marker == 0xDB) {
            qsizetype p = i + 4;
            const qsizetype end = i + 2 + len;
            // One segment may hold several tables, each a precision and id byte plus 64 values: a
            // length of 132 is 2 + 2 x 65, two 8-bit tables.
            while (p < end && end <= n) {
                const bool wide = (d[p] >> 4) != 0;
                ++p;
                for (int k = 0; k < 64; ++k) {
                    const int value = wide ? (d[p] << 8) | d[p + 1] : d[p];
                    p += wide ? 2 : 1;
                    if (value != 1)
                        return false;
                }
                ++tables;
            }
        }
        // The length includes its own two bytes, so only the marker's two are added.
        i += 2 + len;
    }
    return tables > 0;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList PhotosOfEveryShape(const QString& dir) {
    QStringList files;
    const QDir demo(BinaryDir() + QStringLiteral("/data/demo/photos"));
    for (const QString& f : demo.entryList(QDir::Files, QDir::Name))
        files << demo.filePath(f);
    for (const auto& [name, size] :
         {std::pair{"panorama.jpg", QSize(1800, 600)}, {"tiny.jpg", QSize(40, 30)}}) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(name);
        // A failed save marks the test as failed without stopping it, and the path is still
        // listed.
        EXPECT_TRUE(QuartersPicture(size).save(path, "JPG", 90)) << path.toStdString();
        files << path;
    }
    return files;
}

// Averages a square of 2 x radius + 1 pixels a side, which evens out compression noise. Pixels
// beyond the image are left out of both sum and count; when none remain the colour is invalid.
QColor AverageColour(const QImage& image, QPoint centre, int radius) {
    long r = 0, g = 0, b = 0, a = 0, count = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (!image.valid(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            a += c.alpha();
            ++count;
        }
    }
    if (count == 0)
        return {};
    return QColor(int(r / count), int(g / count), int(b / count), int(a / count));
}

// Each channel must be within the tolerance by itself, alpha included, so a transparent pixel does
// not match an opaque one of the same colour.
bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Makes a 65-byte PNG whose header claims w x h, however large. The checksums are right, so
// readers accept the header, but the eight zero bytes of IDAT are no valid zlib stream and the
// pixels cannot be decoded.
QByteArray ClaimingPng(quint32 w, quint32 h) {
    const auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char b : bytes) {
            c ^= quint8(b);
            // Subtracting the low bit from zero gives a mask of all ones or all zeros, which
            // applies the polynomial without a branch.
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    const auto be = [](QByteArray& out, quint32 v) {
        for (int i = 3; i >= 0; --i)
            out += char(v >> (8 * i));
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        QByteArray out;
        // The length covers the data alone, whereas the checksum covers type and data.
        be(out, quint32(data.size()));
        out += type + data;
        be(out, crc(type + data));
        return out;
    };
    QByteArray ihdr;
    be(ihdr, w);
    be(ihdr, h);
    ihdr += QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray(8, 0)) +
           chunk("IEND", {});
}

QImage CameraPhoto(int index) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((index * 37 + 150) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    // Seeding from the index makes repeated calls draw the same picture; adding or reordering
    // random calls changes everything drawn after them.
    QRandomGenerator random(quint32(index + 1));
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 180, 200, 160));
        painter.drawEllipse(random.bounded(4000), random.bounded(3000), 200 + random.bounded(900),
                            200 + random.bounded(900));
    }
    // Painting has to end before the rows are written directly below.
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset from -12 to 11 shifts all three channels of a pixel, giving grain in
            // brightness that keeps the JPEG large, as a camera's would be. Clamping stops
            // wrap-around: 250 + 11 stays at 255.
            const int n = int(random.bounded(24u)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                           qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

} // namespace lumivex::test

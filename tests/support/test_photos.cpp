#include "support/test_photos.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace lumivex::test {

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
    painter.fillRect(w / 2, 0, w - w / 2, h / 2, kQuarterColours[1]);
    painter.fillRect(0, h / 2, w / 2, h - h / 2, kQuarterColours[2]);
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, kQuarterColours[3]);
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
    sky.setColorAt(0, QColor::fromHsv((200 + index * 23) % 360, 150, 240));
    sky.setColorAt(1, QColor::fromHsv((30 + index * 23) % 360, 90, 255));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 160));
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
    const QPoint at[4] = {QPoint(qRound(x0 + w / 4), qRound(y0 + h / 4)),
                          QPoint(qRound(x0 + 3 * w / 4), qRound(y0 + h / 4)),
                          QPoint(qRound(x0 + w / 4), qRound(y0 + 3 * h / 4)),
                          QPoint(qRound(x0 + 3 * w / 4), qRound(y0 + 3 * h / 4))};
    const int radius = std::max(1, std::min(where.width(), where.height()) / 40);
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
    tiff.append(char(orientation));
    tiff.append(QByteArray::fromHex("0000"
                                    "00000000"));
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8));
    segment.append(char(length & 0xff));
    segment.append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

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
        if (marker == 0xDA)
            break;
        if (marker == 0xDB) {
            qsizetype p = i + 4;
            const qsizetype end = i + 2 + len;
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
        i += 2 + len;
    }
    return tables > 0;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace lumivex::test

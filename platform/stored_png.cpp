#include "platform/stored_png.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace lumivex {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Two digits for every 12 bits: half the lookups of one digit at a time.
struct DigitPairs {
    char pairs[4096][2];
};
constexpr DigitPairs makeDigitPairs() {
    DigitPairs t{};
    for (int i = 0; i < 4096; ++i) {
        t.pairs[i][0] = kDigits[i >> 6];
        t.pairs[i][1] = kDigits[i & 63];
    }
    return t;
}
constexpr DigitPairs kDigitPairs = makeDigitPairs();
constexpr qint64 kBlock = 65535; // the most a stored deflate block holds
// Rows converted at a time: a strip of about this many pixels stays in the cache.
constexpr int kStripPixels = 16384;

// Base64 of bytes handed over in pieces of any length.
class Base64Writer {
  public:
    explicit Base64Writer(char* to) : to_(to) {}

    void put(const uchar* data, qint64 n) {
        if (held_ > 0) {
            while (held_ < 3 && n > 0) {
                hold_[held_++] = *data++;
                --n;
            }
            if (held_ < 3)
                return;
            encode(hold_, 3);
            held_ = 0;
        }
        const qint64 whole = n / 3 * 3;
        encode(data, whole);
        for (qint64 i = whole; i < n; ++i)
            hold_[held_++] = data[i];
    }

    char* finish() {
        if (held_ > 0) {
            const quint32 v = quint32(hold_[0]) << 16 | (held_ > 1 ? quint32(hold_[1]) << 8 : 0);
            *to_++ = kDigits[v >> 18];
            *to_++ = kDigits[(v >> 12) & 63];
            *to_++ = held_ > 1 ? kDigits[(v >> 6) & 63] : '=';
            *to_++ = '=';
            held_ = 0;
        }
        return to_;
    }

  private:
    void encode(const uchar* from, qint64 n) {
        char* to = to_;
        for (qint64 i = 0; i < n; i += 3) {
            const quint32 v = quint32(from[i]) << 16 | quint32(from[i + 1]) << 8 | from[i + 2];
            std::memcpy(to, kDigitPairs.pairs[v >> 12], 2);
            std::memcpy(to + 2, kDigitPairs.pairs[v & 0xFFF], 2);
            to += 4;
        }
        to_ = to;
    }

    char* to_;
    uchar hold_[3] = {};
    int held_ = 0;
};

// The PNG's bytes as they come, with the checksum of the chunk being written.
class PngWriter {
  public:
    explicit PngWriter(Base64Writer& out) : out_(out) {}

    void put(const void* data, qint64 n) {
        const auto* bytes = static_cast<const uchar*>(data);
        crc_ = crc32_z(crc_, bytes, std::size_t(n));
        out_.put(bytes, n);
    }
    void putBigEndian(quint32 v) {
        uchar bytes[4];
        qToBigEndian(v, bytes);
        put(bytes, 4);
    }
    // A chunk's length and type; its data follows, then endChunk.
    void beginChunk(quint32 length, const char* type) {
        uchar bytes[4];
        qToBigEndian(length, bytes);
        out_.put(bytes, 4); // outside the checksum, which covers the type and the data
        crc_ = crc32_z(0, nullptr, 0);
        put(type, 4);
    }
    void endChunk() {
        uchar bytes[4];
        qToBigEndian(quint32(crc_), bytes);
        out_.put(bytes, 4);
    }

  private:
    Base64Writer& out_;
    uLong crc_ = 0;
};

// A zlib stream of stored blocks, written as the data comes.
class StoredDeflate {
  public:
    StoredDeflate(PngWriter& out, qint64 total) : out_(out), remaining_(total) { out_.put("\x78\x01", 2); }
    void put(const uchar* data, qint64 n) {
        adler_ = adler32_z(adler_, data, std::size_t(n));
        while (n > 0) {
            if (blockLeft_ == 0) {
                const auto len = quint16(std::min<qint64>(remaining_, kBlock));
                remaining_ -= len;
                const uchar header[5] = {uchar(remaining_ == 0 ? 1 : 0), uchar(len & 0xFF), uchar(len >> 8),
                                         uchar(~len & 0xFF), uchar((~len >> 8) & 0xFF)};
                out_.put(header, 5);
                blockLeft_ = len;
            }
            const qint64 take = std::min<qint64>(n, blockLeft_);
            out_.put(data, take);
            data += take;
            n -= take;
            blockLeft_ -= take;
        }
    }
    void finish() { out_.putBigEndian(quint32(adler_)); }

  private:
    PngWriter& out_;
    qint64 remaining_;
    qint64 blockLeft_ = 0;
    uLong adler_ = adler32_z(0, nullptr, 0);
};

struct Layout {
    bool alpha;
    qint64 rowBytes; // pixels of a row, without its filter byte
    qint64 raw;      // the rows with their filter bytes: what the zlib stream holds
    qint64 zlib;     // header, block headers, the rows, adler
    qint64 png;
};

Layout layoutOf(const QImage& picture) {
    Layout l{};
    l.alpha = picture.hasAlphaChannel();
    l.rowBytes = qint64(picture.width()) * (l.alpha ? 4 : 3);
    l.raw = (l.rowBytes + 1) * picture.height();
    l.zlib = 2 + (l.raw + kBlock - 1) / kBlock * 5 + l.raw + 4;
    // Signature, IHDR, IDAT around the zlib stream, IEND.
    l.png = 8 + 25 + 12 + l.zlib + 12;
    return l;
}

} // namespace

qsizetype StoredPngBase64Size(const QImage& picture) {
    return qsizetype((layoutOf(picture).png + 2) / 3 * 4);
}

char* WriteStoredPngBase64(const QImage& picture, char* to) {
    const Layout l = layoutOf(picture);
    const QImage::Format format = l.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    Base64Writer base64(to);
    PngWriter png(base64);
    base64.put(reinterpret_cast<const uchar*>("\x89PNG\r\n\x1a\n"), 8);
    png.beginChunk(13, "IHDR");
    png.putBigEndian(quint32(picture.width()));
    png.putBigEndian(quint32(picture.height()));
    // Depth, colour type, deflate, no filter, no interlace.
    const uchar header[5] = {8, uchar(l.alpha ? 6 : 2), 0, 0, 0};
    png.put(header, 5);
    png.endChunk();
    png.beginChunk(quint32(l.zlib), "IDAT");
    StoredDeflate deflate(png, l.raw);
    // Rows are converted a strip at a time by Qt's own conversion, pixel by pixel as it converts
    // a whole picture; a palette picture at once, as a strip of it would lack the palette.
    const bool palette = picture.format() == QImage::Format_Indexed8 ||
                         picture.format() == QImage::Format_Mono ||
                         picture.format() == QImage::Format_MonoLSB;
    const QImage source = palette ? picture.convertToFormat(format) : picture;
    const int strip = std::max(1, kStripPixels / std::max(1, source.width()));
    const uchar none = 0;
    for (int y = 0; y < source.height(); y += strip) {
        const int rows = std::min(strip, source.height() - y);
        QImage converted;
        if (source.format() != format)
            converted =
                QImage(source.constScanLine(y), source.width(), rows, source.bytesPerLine(), source.format())
                    .convertToFormat(format);
        for (int r = 0; r < rows; ++r) {
            deflate.put(&none, 1);
            deflate.put(converted.isNull() ? source.constScanLine(y + r) : converted.constScanLine(r),
                        l.rowBytes);
        }
    }
    deflate.finish();
    png.endChunk();
    png.beginChunk(0, "IEND");
    png.endChunk();
    return base64.finish();
}

} // namespace lumivex

/*
 * Measures, decodes, scales, checks and saves picture files, keeping a loaded picture and a
 * separate resample source. load() takes the upright size from the header and leaves the pixels to
 * ensurePicture(), which decodes at the size asked and keeps the result; display, resolution,
 * saving and drawing go through it. Resampling needs openResampleSource() first and keeps its own
 * last result. File pixels come from Decode(), which turns away irregular files and pictures known
 * to be too large before it reads pixels.
 */
#include "platform/image_processor.h"

#include "platform/system_error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cerrno>
#include <cmath>
#include <optional>

namespace lumivex {

namespace {

// Set once for every QImageReader of the program, before the first picture is read.
const bool kAllocationLimitSet = [] {
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
    return true;
}();

// Why a file is not read as a picture: not a regular file, or more pixels than allowed.
std::optional<Error> refusal(const QString& path, const QImageReader& reader) {
    if (!QFileInfo(path).isFile())
        return Error{Error::Kind::Read, path, QStringLiteral("不是普通文件")};
    const QSize size = reader.size();
    // Multiplied in 64 bits: 50,000 × 50,000 is 2,500,000,000, which would overflow an int before
    // the comparison. A size the header does not give passes here and is left to the decoder.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        return Error{Error::Kind::Format, path,
                     QStringLiteral("图片有 %1 × %2 像素,超过了 %3 像素的上限")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(kMaxPicturePixels)};
    return std::nullopt;
}

// A reader's failure: the file could not be opened or read, or what it holds is no picture.
// The reader's own text is English, so the kind of failure picks the words.
Error readerFailure(const QString& path, const QImageReader& reader) {
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError:
        return Error{Error::Kind::Read, path, QStringLiteral("无法读取文件")};
    case QImageReader::UnsupportedFormatError:
        return Error{Error::Kind::Format, path, QStringLiteral("不是可以读取的图片")};
    default:
        return Error{Error::Kind::Format, path, QStringLiteral("图片已损坏或不完整")};
    }
}

// The rotate-90 bit is also set in the 270 degree and the mirrored quarter turns, so one test
// covers every orientation that swaps width and height.
bool turnsSideways(const QImageReader& reader) {
    return (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
}

// An inch is 0.0254 m. Rounding matters because files store whole dots per meter: 2835 gives
// 72.009, so 72.
int dpi(int dotsPerMeter) {
    return static_cast<int>(std::lround(dotsPerMeter * 0.0254));
}

// The writer format for a file name's extension; JPEG unless it names PNG.
QByteArray formatForName(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "png";
    // A suffix other than these two, or none, falls through to JPEG.
    if (suffix == QLatin1String("bmp"))
        return "bmp";
    return "jpeg";
}

} // namespace

QSize ImageProcessor::PictureSize(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || refusal(path, reader))
        return {};
    // reader.size() is the size as stored, before orientation: a 6000 x 4000 photo marked for a
    // quarter turn is reported as 4000 x 6000.
    return turnsSideways(reader) ? stored.transposed() : stored;
}

Result<QImage> ImageProcessor::Decode(const QString& path, QSize size) {
    // Checked before a reader is made, so that nothing tries to read a header from a pipe or a
    // device.
    if (!QFileInfo(path).isFile())
        return Error{Error::Kind::Read, path, QStringLiteral("不是普通文件")};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (std::optional<Error> why = refusal(path, reader))
        return std::move(*why);
    const QSize stored = reader.size();
    // An empty size such as 0 x 0 counts as no size, so the picture is decoded whole.
    const bool scale = size.isValid() && !size.isEmpty();
    // JPEG scales inside the decoder; other formats decode whole and are scaled
    // here, which is what the reader would do, but keeping the stored resolution.
    if (scale && stored.isValid() && reader.format() == "jpeg") {
        // The scaled size is applied before the orientation is.
        const QSize wanted = turnsSideways(reader) ? size.transposed() : size;
        // For an upright 600 x 800 from a sideways photo the decoder is asked for 800 x 600, and
        // the turn then gives 600 x 800.
        if (wanted != stored)
            reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    if (image.isNull())
        return readerFailure(path, reader);
    // Skipped when the decoder already delivered the size. The resolution is carried over by hand
    // so that horizontalResolution() and verticalResolution() report the file's values from a
    // scaled picture too.
    if (scale && image.size() != size) {
        const int dpmX = image.dotsPerMeterX(), dpmY = image.dotsPerMeterY();
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            return Error{Error::Kind::Memory, path, SystemErrorText(ENOMEM)};
        image.setDotsPerMeterX(dpmX);
        image.setDotsPerMeterY(dpmY);
    }
    return image;
}

bool ImageProcessor::PictureDataComplete(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const qint64 size = file.size();
    // Mapping avoids copying the file into memory. The minimum of 4 bytes makes the reads of d[0]
    // and d[1] valid, and the mapping ends when `file` is destroyed.
    const uchar* d = size >= 4 ? file.map(0, size) : nullptr;
    if (!d || d[0] != 0xFF || d[1] != 0xD8)
        return true; // not a JPEG (or not mappable): nothing to say
    // Walk the segments to the end marker; entropy-coded data after each scan header runs to
    // the next marker (FF followed by anything but 00 or a restart marker).
    qint64 pos = 2;
    while (pos + 1 < size) {
        if (d[pos] != 0xFF)
            return false;
        while (pos + 1 < size && d[pos + 1] == 0xFF)
            ++pos; // fill bytes
        if (pos + 1 >= size)
            return false;
        const uchar marker = d[pos + 1];
        pos += 2;
        if (marker == 0xD9)
            return true;
        // Restart markers and 01 stand alone, with no length field after them.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        if (pos + 2 > size)
            return false;
        // The big-endian length counts its own two bytes: 00 10 is 16, and adding it to pos lands
        // on the next marker. A value below 2 could not even cover the field.
        const qint64 length = (qint64(d[pos]) << 8) | d[pos + 1];
        if (length < 2)
            return false;
        // A length that runs past the end of the file ends the outer loop, and the result is
        // false.
        pos += length;
        if (marker == 0xDA) {
            while (pos + 1 < size && !(d[pos] == 0xFF && d[pos + 1] != 0x00 && d[pos + 1] != 0xFF &&
                                       !(d[pos + 1] >= 0xD0 && d[pos + 1] <= 0xD7)))
                ++pos;
        }
    }
    return false;
}

// Compares the proportions by cross-multiplying in 64 bits, without fractions. For 4000 x 3000 in
// 800 x 800, 4000 * 800 is at least 3000 * 800, so the width becomes 800 and the height (2,400,000
// + 2000) / 4000 = 600. Adding half the divisor rounds to nearest, and the minimum of 1 keeps a
// very thin picture from vanishing. An empty picture or box returns the picture's size unchanged.
QSize ImageProcessor::FitInside(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty())
        return picture;
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    const qint64 pw = picture.width(), ph = picture.height(), bw = box.width(), bh = box.height();
    if (pw * bh >= ph * bw) // width-limited
        return QSize(int(bw), int(std::max<qint64>(1, (ph * bw + pw / 2) / pw)));
    return QSize(int(std::max<qint64>(1, (pw * bh + ph / 2) / ph)), int(bh));
}

Result<void> ImageProcessor::load(const QString& path) {
    path_ = path;
    picture_ = QImage();
    pixelSize_ = PictureSize(path);
    if (!pixelSize_.isEmpty()) {
        displayed_ = pixelSize_;
        return {};
    }
    pixelSize_ = QSize();
    displayed_ = QSize();
    // PictureSize() gives no reason for a failure, so the checks are run again here to pick the
    // error. path_ stays set, but the empty pixel size keeps isLoaded() false.
    if (!QFileInfo(path).isFile())
        return Error{Error::Kind::Read, path, QStringLiteral("不是普通文件")};
    QImageReader reader(path);
    if (std::optional<Error> why = refusal(path, reader))
        return std::move(*why);
    if (!reader.canRead())
        return Error{Error::Kind::Format, path, QStringLiteral("不是可以读取的图片")};
    return readerFailure(path, reader);
}

void ImageProcessor::setPicture(const QImage& picture) {
    // The empty path tells ensurePicture() that there is no file to decode from.
    path_.clear();
    picture_ = picture;
    pixelSize_ = picture.size();
    displayed_ = pixelSize_;
}

void ImageProcessor::fit() {
    // Computed from the pixel size, not the last displayed size, so repeated calls do not shrink
    // the picture further.
    displayed_ = FitInside(pixelSize_, control_);
}

// Makes picture_ hold the loaded picture at exactly `size`, replacing pixels kept at another size.
Result<void> ImageProcessor::ensurePicture(QSize size) {
    if (!isLoaded())
        return Error{Error::Kind::Argument, path_, QStringLiteral("没有载入图片")};
    // Keeping a picture of the right size also keeps what drawFile() painted on it, which is how
    // savePicture() gets to write it.
    if (!picture_.isNull() && picture_.size() == size)
        return {};
    if (path_.isEmpty()) { // made in memory: scale what we have
        picture_ = picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The scaled pixels are now all there is, so the pixel size has to follow them.
        pixelSize_ = picture_.size();
        return {};
    }
    Result<QImage> image = Decode(path_, size);
    if (!image)
        return image.error();
    picture_ = std::move(*image);
    return {};
}

Result<QImage> ImageProcessor::displayedPicture() {
    if (Result<void> decoded = ensurePicture(displayed_); !decoded)
        return decoded.error();
    return picture_;
}

int ImageProcessor::horizontalResolution() {
    // Any decoded size carries the resolution, so when nothing is decoded yet a picture of at most
    // 64 x 64 is enough. A later call that needs another size decodes again.
    if (picture_.isNull() && !ensurePicture(FitInside(pixelSize_, QSize(64, 64))))
        return 0;
    return dpi(picture_.dotsPerMeterX());
}

int ImageProcessor::verticalResolution() {
    if (picture_.isNull() && !ensurePicture(FitInside(pixelSize_, QSize(64, 64))))
        return 0;
    return dpi(picture_.dotsPerMeterY());
}

Result<void> ImageProcessor::openResampleSource(const QString& path) {
    // resampled() matches its kept picture by size alone, so it must be dropped when the path
    // changes.
    if (sourcePath_ != path)
        source_ = QImage();
    sourcePath_ = path;
    if (PictureSize(path).isEmpty())
        return Error{QFileInfo(path).isFile() ? Error::Kind::Format : Error::Kind::Read, path,
                     QStringLiteral("不是可以读取的图片")};
    return {};
}

Result<QImage> ImageProcessor::resampled(int width, int height) {
    const QSize size(width, height);
    if (sourcePath_.isEmpty())
        return Error{Error::Kind::Argument, {}, QStringLiteral("没有要缩放的图片")};
    if (size.isEmpty())
        return Error{Error::Kind::Argument, sourcePath_,
                     QStringLiteral("图片不能缩放成 %1 × %2 像素").arg(width).arg(height)};
    if (!source_.isNull() && source_.size() == size)
        return source_;
    // The same file already decoded at this size as the loaded picture.
    if (sourcePath_ == path_ && !picture_.isNull() && picture_.size() == size) {
        source_ = picture_;
        return source_;
    }
    Result<QImage> decoded = Decode(sourcePath_, size);
    // A failed decode empties the kept picture too.
    source_ = decoded ? *decoded : QImage();
    return decoded;
}

Result<QString> ImageProcessor::writeResampled(const QString& folder, int width, int height) {
    const Result<QImage> image = resampled(width, height);
    if (!image)
        return image.error();
    const QString target = QDir(folder).filePath(QFileInfo(sourcePath_).fileName());
    QImageWriter writer(target, formatForName(target));
    if (!writer.write(*image))
        return Error{Error::Kind::Write, target, QStringLiteral("无法保存图片“%1”").arg(target)};
    return target;
}

Result<void> ImageProcessor::savePicture(const QString& path, const char* format, int quality) {
    // Pixels decoded smaller for display are decoded again at full size before saving.
    if (Result<void> decoded = ensurePicture(pixelSize_); !decoded)
        return decoded;
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    QImage image = picture_;
    if (qstrcmp(format, "jpeg") == 0 && image.hasAlphaChannel()) {
        // JPEG has no alpha: show transparent parts on white, as a viewer would.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        // The temporary painter is destroyed at the end of this statement, so nothing is still
        // painting on `flat` when it is moved.
        QPainter(&flat).drawImage(0, 0, image);
        image = std::move(flat);
    }
    if (!writer.write(image))
        return Error{Error::Kind::Write, path, QStringLiteral("无法保存图片“%1”").arg(path)};
    return {};
}

Result<void> ImageProcessor::saveJpeg(const QString& path) {
    return savePicture(path, "jpeg", jpegQuality_);
}

Result<void> ImageProcessor::savePng(const QString& path) {
    // Quality -1 leaves the setting to the writer's default.
    return savePicture(path, "png", -1);
}

Result<void> ImageProcessor::drawFile(const QString& path, int x, int y, int width, int height, int mode) {
    Q_UNUSED(mode);
    // At the full pixel size, so x, y, width and height count pixels of the picture itself, not of
    // its displayed size.
    if (Result<void> decoded = ensurePicture(pixelSize_); !decoded)
        return decoded;
    const Result<QImage> over = Decode(path, QSize(width, height));
    if (!over)
        return over.error();
    // QPainter cannot paint on indexed pictures, so the picture is first brought to a 32-bit
    // format, with alpha only if it had some.
    if (picture_.format() != QImage::Format_ARGB32_Premultiplied && picture_.hasAlphaChannel())
        picture_ = picture_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else if (!picture_.hasAlphaChannel() && picture_.format() != QImage::Format_RGB32)
        picture_ = picture_.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture_);
    painter.drawImage(QRect(x, y, width, height), *over);
    return {};
}

} // namespace lumivex

#pragma once

#include "model/error.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace lumivex {

// An off-screen image control: loads, measures, resamples, composes and saves
// pictures (JPEG with a quality setting, PNG), and fits a picture into its own
// size. Instances keep the program's control names (TiffProcessor1,
// TiffProcessor2, TiffProcessor_jiancai ...).
//
// Pictures are read as cameras write them: EXIF orientation applied, so every
// size below is the upright size. Loading reads only the file's header; pixels
// are decoded when first needed, at the size they are needed (JPEG decodes at
// reduced size in the decoder itself), and kept for later calls on the same file.
//
// Genuine photos can be large (a 6000 x 4000 16-bit PNG decodes into 192 MB): Qt's image
// allocation limit is raised to kImageAllocationLimitMb for every reader of the program, and a
// picture of more than kMaxPicturePixels pixels is refused before it is decoded (a small file
// that claims a huge picture is a decompression bomb). Only regular files are read: a pipe or
// a device would block or never end.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;
inline constexpr int kImageAllocationLimitMb = 1024;

class ImageProcessor {
  public:
    ImageProcessor() = default;
    ImageProcessor(int controlWidth, int controlHeight) : control_(controlWidth, controlHeight) {}

    void setControlSize(int width, int height) { control_ = QSize(width, height); }
    QSize controlSize() const { return control_; }

    // Loads a picture file; the error says why it is not a readable picture (Read: no regular
    // file or not readable, Format: not a picture or too many pixels).
    Result<void> load(const QString& path);
    // Takes a picture made in memory as the loaded picture.
    void setPicture(const QImage& picture);
    bool isLoaded() const { return !pixelSize_.isEmpty(); }
    QString fileName() const { return path_; }

    // Fits the loaded picture into the control keeping its proportions. A picture
    // that fits already keeps its size: it is shrunk, never enlarged.
    void fit();
    int displayedWidth() const { return displayed_.width(); }
    int displayedHeight() const { return displayed_.height(); }
    // The loaded picture at its displayed size (decoded at that size).
    Result<QImage> displayedPicture();

    int pixelWidth() const { return pixelSize_.width(); }
    int pixelHeight() const { return pixelSize_.height(); }
    // Dots per inch stored in the file (the platform's default when none is stored).
    int horizontalResolution();
    int verticalResolution();

    // Opens a file as the source of the next resample.
    Result<void> openResampleSource(const QString& path);
    // The source scaled to width x height.
    Result<QImage> resampled(int width, int height);
    // Writes the source, scaled to width x height, into a folder under the source's
    // file name, in the format its extension names. Returns the written path.
    Result<QString> writeResampled(const QString& folder, int width, int height);

    void setJpegQuality(int quality) { jpegQuality_ = quality; }
    int jpegQuality() const { return jpegQuality_; }
    // Saves the loaded picture at its pixel size, whatever extension the path has.
    Result<void> saveJpeg(const QString& path);
    Result<void> savePng(const QString& path);
    // Draws a picture file onto the loaded picture in the rectangle x, y, width,
    // height (the file decoded at that size). `mode` is accepted for the callers'
    // sake and changes nothing: the file is drawn over the picture, its own alpha kept.
    Result<void> drawFile(const QString& path, int x, int y, int width, int height, int mode = 50);

    // Upright pixel size of a picture file, or an invalid size (also for a file that is not a
    // regular file or holds more than kMaxPicturePixels pixels).
    static QSize PictureSize(const QString& path);
    // False when the file is a JPEG whose data ends before its end marker (a truncated file:
    // the decoder shows the missing part grey). True for every other file.
    static bool PictureDataComplete(const QString& path);
    // Decodes a picture file scaled to `size` (upright); an invalid size decodes it whole.
    static Result<QImage> Decode(const QString& path, QSize size = {});
    // The largest size with the proportions of `picture` inside `box`, never larger than `picture`.
    static QSize FitInside(QSize picture, QSize box);

  private:
    Result<void> ensurePicture(QSize size);
    Result<void> savePicture(const QString& path, const char* format, int quality);

    QSize control_;
    QString path_;    // file of the loaded picture; empty for a picture set in memory
    QSize pixelSize_; // upright pixel size of the loaded picture
    QSize displayed_; // size after fit(); the pixel size before
    QImage picture_;  // decoded pixels of the loaded picture, at picture_.size()
    QString sourcePath_;
    QImage source_; // last resample of the source
    int jpegQuality_ = 75;
};

} // namespace lumivex

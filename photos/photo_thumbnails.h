#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace lumivex {

class Project;

inline constexpr int kStripBoxes = 26; // thumbnails 1 ... 26 of the main window's photo strip

// "vardex/vaxo/pic/" under the data root.
QString ThumbnailFolder(const Project& project);
// Thumbnail folder + "pic" + k + extension (extension with its dot, as the photo has it).
QString ThumbnailPath(const Project& project, int k, const QString& extension);
// The existing thumbnail files of photo k: "pic" + k + ".jpg" or ".png", the
// extension in any case (a ".JPG" photo's thumbnail is "picK.JPG").
QStringList ThumbnailFiles(const Project& project, int k);
// Photo k's thumbnail, JPG or PNG (the one with the photo's own extension first), or empty.
QString StripThumbnail(const Project& project, int k);

// The pictures of the 26 strip boxes; a box without a thumbnail stays null.
std::array<QImage, kStripBoxes> LoadStripPictures(const Project& project);

// What the enlarged-photo popup shows for thumbnail k (1-based): nothing unless
// the thumbnail exists.
struct EnlargedPhoto {
    QString name; // the photo window list's caption
    QString path; // the photo file
};
std::optional<EnlargedPhoto> EnlargedPhotoFor(const Project& project, int k);

} // namespace lumivex

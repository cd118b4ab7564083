/*
 * Finds the numbered thumbnail files of the photos and loads them for the photo strip. Number k
 * belongs to list row k - 1. One number can have both a JPG and a PNG file, so StripThumbnail
 * picks one, and both the strip pictures and the enlarged view depend on its answer.
 */
#include "photos/photo_thumbnails.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "platform/image_processor.h"
#include "storage/paths.h"

#include <QDir>
#include <QFileInfo>

namespace lumivex {

QString ThumbnailFolder(const Project& project) {
    return DataPath(project, QString::fromLatin1(rel::kThumbFolder));
}

QString ThumbnailPath(const Project& project, int k, const QString& extension) {
    // The folder is joined without a separator, so it has to end with one; the extension brings
    // its own dot.
    return ThumbnailFolder(project) + QStringLiteral("pic") + QString::number(k) + extension;
}

QStringList ThumbnailFiles(const Project& project, int k) {
    // The dot belongs to the stem, so a search for 1 finds "pic1.jpg" but not "pic10.jpg".
    const QString stem = QStringLiteral("pic") + QString::number(k) + QLatin1Char('.');
    const QDir folder(ThumbnailFolder(project));
    QStringList out;
    for (const QString& name : folder.entryList({stem + QLatin1Char('*')}, QDir::Files, QDir::Name)) {
        const QString suffix = name.mid(stem.size()).toLower();
        // QDir name filters ignore case by default, so the stem is compared again exactly, while
        // the suffix may be in either case.
        if (name.startsWith(stem) && (suffix == QLatin1String("jpg") || suffix == QLatin1String("png")))
            out.append(folder.filePath(name));
    }
    return out;
}

QString StripThumbnail(const Project& project, int k) {
    const QStringList files = ThumbnailFiles(project, k);
    if (files.isEmpty())
        return {};
    const TextTable& photos = project.daoruzhaopian_suiListView;
    if (k >= 1 && k <= photos.count()) {
        const QString own = QLatin1Char('.') + QFileInfo(photos.subItem(k - 1, PhotoColumn::Path)).suffix();
        // Prefers the file with the photo's own extension: for a source "a.png", "pic2.png" wins
        // over a "pic2.jpg" of the same number.
        for (const QString& path : files)
            if (path.endsWith(own))
                return path;
    }
    // Used when no row or no extension matches; the files are sorted by name, so a JPG comes
    // before a PNG.
    return files.first();
}

std::array<QImage, kStripBoxes> LoadStripPictures(const Project& project) {
    std::array<QImage, kStripBoxes> pictures;
    for (int k = 1; k <= kStripBoxes; ++k) {
        const QString path = StripThumbnail(project, k);
        if (path.isEmpty())
            continue;
        // A missing or undecodable thumbnail leaves a null image in its box, so the other boxes
        // keep their positions.
        if (Result<QImage> decoded = ImageProcessor::Decode(path))
            pictures[k - 1] = std::move(*decoded);
    }
    return pictures;
}

// Gives nothing for a number outside the list or without a thumbnail; otherwise the path is that
// of the source photo, not of the small copy.
std::optional<EnlargedPhoto> EnlargedPhotoFor(const Project& project, int k) {
    const TextTable& list = project.form3.suiListView1;
    if (k < 1 || k > list.count() || StripThumbnail(project, k).isEmpty())
        return std::nullopt;
    return EnlargedPhoto{list.caption(k - 1), list.subItem(k - 1, PhotoColumn::Path)};
}

} // namespace lumivex

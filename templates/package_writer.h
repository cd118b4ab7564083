#pragma once

#include "model/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace lumivex {

// A template source folder: the manifest (template.json) and the files it names.
// File paths are absolute once loaded.
struct TemplateSource {
    struct Image {
        QString name, type, file; // extracted as name + ".dll"
    };
    struct Song {
        QString name, type, file, time1, time2;
    };
    struct Lyric {
        QString name, type, file;
    };
    struct Slot {
        QString name, type; // the file the fitted photo is written to; "jpg" or "png"
        int width = 0, height = 0;
    };

    QString name;
    qint64 durationFrames = 0;
    int frameRate = 25;
    int width = 0, height = 0;
    QString movieFile;
    QVector<Image> images;
    QVector<Song> songs;
    QVector<Lyric> lyrics;
    QVector<Slot> slots;

    // The files a package of it carries besides the preview clip: the movie, the backgrounds, the
    // songs and the lyrics, in that order.
    QStringList contentFiles() const;
};

inline constexpr const char* kManifestName = "template.json";

// Reads SOURCE_DIR/template.json. An error with the reason when it is missing or malformed.
Result<TemplateSource> LoadTemplateSource(const QString& sourceDir);

// The directory fields (field 0 = signature) for a source whose movie starts at
// `movieOffset`; sizes are taken from the files. An error with a reason when a
// file is missing, a name cannot be coded, or a name is unsafe (the last such reason).
Result<QStringList> DirectoryFields(const TemplateSource& source, qint64 movieOffset);

// The fields, each ended by the separator, GBK-coded and padded with filler to
// exactly the directory size. An error when they do not fit or cannot be coded.
Result<QByteArray> DirectoryBytes(const QStringList& fields);

// Writes the package: preview clip (optional, may be empty), movie, backgrounds,
// songs, lyric files, directory. Replaces outPath only when everything succeeded.
Result<void> WritePackage(const TemplateSource& source, const QString& outPath, const QString& previewClip);

} // namespace lumivex

#pragma once

#include "model/error.h"

#include <QString>
#include <QVector>

namespace lumivex {

// What a template package holds, as its directory describes it. Numbers stay the
// decimal text they decoded to; offsets of embedded files are derived.
struct PackageInfo {
    struct File {
        QString name, type, offset, size;
    };
    struct Song {
        QString name, type, offset, size, time1, time2;
    };
    struct Slot {
        QString name, type, width, height;
    };

    QString templateName; // file name without its last four characters
    QString templateType; // last three characters of the file name's extension
    QString movieOffset, movieSize, durationFrames, frameRate, width, height;
    QVector<File> images; // background pictures
    QVector<Song> songs;
    QVector<File> lyrics;
    QVector<Slot> slots;
};

// Reads and checks the directory at the end of a package. A Read error when the package cannot
// be opened or is too short for its directory; a Format error for a wrong signature, a number
// that is no number, fewer fields than the counts announce, an embedded file past the end, an
// unsafe name. The detail says why (for logs and the packer's inspect).
Result<PackageInfo> ReadPackage(const QString& packagePath);

// The same checks over a directory text already read (fuzzing, tests), for a
// package of `packageSize` bytes named `packagePath`.
Result<PackageInfo> ParseDirectory(const QString& directoryText, const QString& packagePath,
                                   qint64 packageSize);

// Copies exactly `size` bytes from `offset` of the package into `targetPath`,
// replacing it. Streams in blocks; refuses a range outside the package.
Result<void> CutEmbeddedFile(const QString& packagePath, qint64 offset, qint64 size,
                             const QString& targetPath);

} // namespace lumivex

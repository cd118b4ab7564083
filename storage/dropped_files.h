#pragma once

#include <QString>
#include <QStringList>

namespace lumivex {

class JobHost;

// What a file dropped on the main window is, by its extension and its first bytes: a template
// package (.mpg carrying the package directory), a photo (.jpg/.png holding a JPEG or PNG
// picture), a song (.mp3 with an ID3 tag or MPEG audio frames) or an LRC file (.lrc text with
// a time or header tag). Anything else, a plain MPEG video named .mpg among them, is Unknown.
enum class DroppedKind { Template, Photo, Song, Lyric, Unknown };
DroppedKind DroppedFileKind(const QString& path);

// A drop sorted into the imports, each list in drop order; a dropped folder stands for the
// files directly inside it (by name), and a file given twice counts once.
struct DroppedFiles {
    QStringList templates, photos, songs, lyrics;
    QStringList unknown;
    bool hasImports() const {
        return !templates.isEmpty() || !photos.isEmpty() || !songs.isEmpty() || !lyrics.isEmpty();
    }
};
DroppedFiles SortDroppedFiles(const QStringList& paths);

// Names the files of no known kind in one message; nothing when there are none.
void ReportUnknownDroppedFiles(const DroppedFiles& files, JobHost& host);

} // namespace lumivex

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
// files directly inside it, in the natural order of their names (NaturalLess), and a file given
// twice counts once. A song is an .mp3 file that the decoder opens, whatever wraps it.
struct DroppedFiles {
    QStringList templates, photos, songs, lyrics;
    QStringList unknown;
    QStringList emptyFolders; // dropped folders without a file directly inside
    bool hasImports() const {
        return !templates.isEmpty() || !photos.isEmpty() || !songs.isEmpty() || !lyrics.isEmpty();
    }
};
DroppedFiles SortDroppedFiles(const QStringList& paths);

// Names the files of no known kind in one message, and the folders without files in another;
// nothing when there are none.
void ReportUnknownDroppedFiles(const DroppedFiles& files, JobHost& host);

// File names in the order a file manager shows them: runs of digits by their number ("IMG_2"
// before "IMG_10"), letters without regard to case.
bool NaturalLess(const QString& a, const QString& b);

// The songs and lyric files of one drop in the order they are added, so that lyric i goes with
// song i: a song takes the LRC of its own base name (case aside) first; the songs without one
// take the other LRC files in their order; songs left without any go after the songs with
// lyrics (their order kept), and LRC files left over after the last song.
struct DroppedSongsAndLyrics {
    QStringList songs, lyrics;
    QStringList songsWithoutLyrics; // in the order of `songs`
};
DroppedSongsAndLyrics PairDroppedLyrics(const QStringList& songs, const QStringList& lyrics);

// Names the songs of a drop with lyric files that were left without lyrics; nothing when the
// drop held no lyric file or every song got one. `added`: how many of the paired songs the
// import took (the songs after a failed one are not added).
void ReportSongsWithoutLyrics(const DroppedSongsAndLyrics& pairing, int added, JobHost& host);

} // namespace lumivex

#pragma once

#include <QString>
#include <QStringList>

namespace lumivex {

class JobHost;
class MusicPlayer;
class Project;

// Name cell of an imported file: the file name without folder and without its
// last 4 characters ("a.mp3" -> "a", ".mp3" -> "").
QString ImportedFileName(const QString& path);
// Type cell: the last 3 characters of the extension (dot included), upper case.
QString ImportedFileType(const QString& path);

// The music import job: measures each path with the player (MediaPlayer1) and
// appends one row to the candidate list and one to the candidate file list of
// the music window, in order. A file the player cannot open stops the job
// there: its error is shown through the host, earlier rows stay. Returns true
// when every path was imported.
bool RunMusicImport(Project& project, MusicPlayer& player, const QStringList& paths, JobHost& host);

} // namespace lumivex

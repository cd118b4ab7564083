#pragma once

#include "model/error.h"

#include <QString>

namespace lumivex {

class Project;

// The input that writing the album to `outputPath` (the name with its extension) would
// destroy: a template package, photo, song or lyric file in use, or a file of the working
// tree below the data root. Compared as real files (links and "../" resolved). Empty when
// the output touches none of them.
QString InputAtOutputPath(const Project& project, const QString& outputPath);

// The file the album is written to until it is finished: beside `outputPath`, named so
// that it says so ("album.unfinished.mpg"), never an existing file (created empty here so
// no other run takes the name). Where the folder's longest name has no room for the added
// words, the name before them is shortened, so any name the folder takes can be finished.
// A Write error when the folder cannot be written.
Result<QString> ReserveUnfinishedPath(const QString& outputPath);

// Puts the finished album in place of `outputPath` in one step (replacing an older file
// there). A Write error when it cannot.
Result<void> MoveIntoPlace(const QString& unfinishedPath, const QString& outputPath);

} // namespace lumivex

#pragma once

#include <QString>

namespace lumivex {

// Where a program finds what was installed with it, from the folder of its own executable:
// installed, `<prefix>/bin/` beside `<prefix>/share/lumivex/`; in a build tree, `build/bin/`
// beside `build/data/`. Nothing depends on where the sources were.

// The supplied data folder: `<prefix>/share/lumivex` or `build/data` (the data root copy in
// `root/`, sample templates in `templates/`, the demo album in `demo/`). Empty before the
// application object exists.
QString SuppliedDataFolder();

// True when the running program is an installed one (its executable folder is not writable
// by the user, so per-user files go below the drive).
bool RunningInstalled();

// The program folder of the song and lyric caches: the executable's folder in a build tree,
// `<drive>/program/` when installed. Ends in '/'.
QString ProgramFolder(const QString& drive);

} // namespace lumivex

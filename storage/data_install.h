#pragma once

#include "model/error.h"

#include <QString>

namespace lumivex {

// Creates the supplied data tree under the data root the program would find on
// `drive` (drive/mp_picN/mp_pic/) from `sourceRoot` (a copy of that tree), and the
// two song and lyric folders below `programFolder`. Idempotent; deletes nothing.
// Returns the data root; a Read error when the source is missing, a Write error when a
// folder or file cannot be made.
Result<QString> InstallDataTree(const QString& drive, const QString& sourceRoot,
                                const QString& programFolder);

// The supplied data tree that came with the program: `root/` of SuppliedDataFolder().
QString BuiltInDataSource();

} // namespace lumivex

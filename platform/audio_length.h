#pragma once

#include <QString>
#include <optional>

namespace lumivex {

// Length of the first audio stream of a file in milliseconds (truncated), as
// the decoder would deliver it: every packet is counted, so files without a
// VBR header and files with big tags are measured exactly, and gapless
// trimming recorded by the encoder is applied. Packets are only decoded when
// the container does not give their durations. Returns nothing and sets
// *error when the file cannot be opened or holds no playable audio.
std::optional<qint64> MeasureAudioLength(const QString& path, QString* error = nullptr);

} // namespace lumivex

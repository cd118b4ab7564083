#pragma once

#include "model/error.h"

#include <QString>

namespace lumivex {

// The decoded length of a file's first audio stream.
struct AudioSamples {
    qint64 samples = 0; // in the stream's own rate
    int rate = 0;
    qint64 milliseconds() const { return rate > 0 ? samples * 1000 / rate : 0; } // truncated
};

// The length of the first audio stream of a file as the decoder would deliver it: every packet
// is counted, so files without a VBR header and files with big tags are measured exactly, and
// gapless trimming recorded by the encoder is applied. Packets are only decoded when the
// container does not give their durations. The error (its detail a user text) when the file
// cannot be opened or holds no playable audio. This is the one song length of the program: the
// music player's and the render's.
Result<AudioSamples> MeasureAudioSamples(const QString& path);

// The same in milliseconds (truncated).
Result<qint64> MeasureAudioLength(const QString& path);

} // namespace lumivex

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lumivex::test {

// Writes an MP3 made by the ffmpeg program (libmp3lame, VBR -q:a 4, 44.1 kHz
// mono) from a lavfi source trimmed to exactly `samples` samples. `extra`
// goes before the output name (e.g. "-write_xing", "0"). Throws on failure.
void MakeMp3(const QString& path, qint64 samples, const QStringList& extra = {},
             const QString& source = QStringLiteral("sine=frequency=440:sample_rate=44100"));

// A source whose bit rate changes every second (tone, then tone with noise),
// so VBR frames really differ in size.
QString VaryingSource();

// The decoded length in seconds as the ffprobe program reports it: the sum of
// the samples of every decoded frame over the sample rate.
std::optional<double> ProbeDecodedSeconds(const QString& path);
// ffprobe's container duration (-show_entries format=duration).
std::optional<double> ProbeFormatSeconds(const QString& path);

} // namespace lumivex::test

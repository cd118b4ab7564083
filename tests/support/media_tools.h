#pragma once

// The outside programs the tests check outputs with (ffmpeg, ffprobe, dvdauthor, vcdimager) and
// our own tools, run through one runner; the tones and the probes made with them.

#include "support/build_paths.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace lumivex::test {

// Our tools, as built beside the tests.
inline const QString kRenderTool = BinaryDir() + QStringLiteral("/bin/lumivex-render");
inline const QString kPackTool = BinaryDir() + QStringLiteral("/bin/lumivex-pack");

struct ToolResult {
    int exitCode = -1; // -1 when the program did not start, crashed or ran out of time
    QByteArray stdOut; // the standard output alone (binary answers: raw frames, PCM, PNG)
    QString output;    // the standard output, then the standard error, as text
    QString errorText; // the standard error alone
};

// Runs a program to its end. `extraEnv` entries ("NAME=value") are added to this process's
// environment.
ToolResult RunTool(const QString& program, const QStringList& args, const QStringList& extraEnv = {},
                   int timeoutMs = 300000, const QString& workingDirectory = {});

// A tone made by the ffmpeg program; the file type follows the extension (MP3, WAV ...).
struct Tone {
    double seconds = 1.0; // its length, unless `samples` is given
    qint64 samples = 0;   // its exact length in samples
    int rate = 44100;
    int frequency = 440;
    int channels = 0;         // 0: as the source (the sine is mono)
    QString source = {};      // another lavfi source instead of the sine
    QStringList encoder = {}; // encoder options (ffmpeg's defaults for the extension when empty)
};
// libmp3lame with a variable bit rate (-q:a 4), as most songs users have are made.
inline const QStringList kVbrMp3{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"),
                                 QStringLiteral("4")};
// Writes the tone (parent folders made) and returns `path`; throws when ffmpeg fails. Each
// distinct tone is encoded once per build tree (build/test-fixtures) and copied from there.
QString MakeTone(const QString& path, const Tone& tone = {});

// A source whose bit rate changes every second (tone, then tone with noise), so variable bit
// rate frames really differ in size.
QString VaryingSource();

// What ffprobe says about a file: its first video and audio stream and its container.
struct ProbeInfo {
    QJsonObject video, audio, format; // as ffprobe prints them
    QString videoCodec, audioCodec, frameRate;
    int width = 0, height = 0;
    double duration = 0; // the container's
    bool hasVideo() const { return !video.isEmpty(); }
    bool hasAudio() const { return !audio.isEmpty(); }
};
ProbeInfo Probe(const QString& path);

// Frames a decoder finds in the first video stream; -1 when it cannot tell.
int CountFrames(const QString& path);

// Length of a stream ("v" or "a") as decoded: from its first frame's start to its last frame's end.
// (The container duration of a short MPEG program stream is only an estimate.)
double DecodedDuration(const QString& path, const char* stream);

// The decoded length of the first audio stream: every decoded frame's samples over the rate.
std::optional<double> ProbeDecodedSeconds(const QString& path);
// ffprobe's container duration (format=duration).
std::optional<double> ProbeFormatSeconds(const QString& path);

// The first audio stream decoded to mono 16-bit samples at 8 kHz.
std::vector<qint16> DecodeMono8k(const QString& path);

// Errors a full decode reports ("" for a clean file).
QString DecodeErrors(const QString& path);

// The pictures of output frames `indices` (0-based, ascending) as decoded by the ffmpeg program.
QList<QImage> ExtractFrames(const QString& path, const QList<int>& indices);

// Whether the authoring tool of `format` accepts the file: dvdauthor (DVD, VIDEO_FORMAT from
// `standard`, "PAL" or "NTSC") authors a title set from it, vcdimager (VCD, SVCD) an image.
// Other formats pass. The authored files go below `workDir`; failure carries the tool's output.
// A DVD-Video image as players' libraries read it: lsdvd (libdvdread) for the titles, their
// chapters and video, xorriso for the ISO 9660 file tree, dvdunauthor for the first menu's
// buttons and their commands, spuunmux for where those buttons are, and ffmpeg for the menu's
// first picture. `error` says what could not be read.
struct DvdImageInfo {
    struct Title {
        double length = 0;
        int chapters = 0;
        QString format; // "PAL" or "NTSC"
        int width = 0, height = 0;
        QString aspect; // "4/3" or "16/9", as lsdvd says
    };
    struct Button {
        QString command; // as dvdunauthor writes it, blanks trimmed
        QRect rect;
    };
    QList<Title> titles;
    QStringList isoFiles; // "/VIDEO_TS/VIDEO_TS.IFO" ...
    QList<Button> menuButtons;
    QImage menuPicture;
    QString error;
};
DvdImageInfo ReadDvdImage(const QString& iso, const QString& workDir);

::testing::AssertionResult AuthoringToolAccepts(const QString& path, const QString& format,
                                                const QString& standard, const QString& workDir);

} // namespace lumivex::test

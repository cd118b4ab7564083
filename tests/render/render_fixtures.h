#pragma once

#include "model/project.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumivex::test {

// A tiny template: a movie of w x h filled with `background`, showing slot zp1.jpg
// (w/2 x h/3) in its upper half, packed by our packer. Songs and lyrics optional.
struct TinyTemplate {
    QString name = QStringLiteral("tiny");
    int frames = 20;
    int width = 176, height = 144;
    QColor background = QColor(20, 40, 200);
    QString songFile;  // an MP3 carried inside the package (name "tune", type "MP3")
    QString lyricFile; // an LRC carried inside the package (name "tune", type "LRC")
};
// Writes the source folder below `dir` and the package `dir/<name>.mpg`; returns its path.
QString MakeTemplatePackage(const QString& dir, const TinyTemplate& t);

// A JPG photo of w x h in one colour.
QString MakePhoto(const QString& path, int w, int h, const QColor& colour);

// An MP3 tone of `seconds` made by the ffmpeg program.
QString MakeTone(const QString& path, double seconds, int frequency = 440);

QString WriteText(const QString& path, const QByteArray& utf8);

// Runs a program; its exit code (or -1 when it could not start), output in *out.
int RunProgram(const QString& program, const QStringList& args, QString* out = nullptr,
               int timeoutMs = 120000);

// What ffprobe says about a file: the first video and audio stream and the duration.
struct ProbeResult {
    QString videoCodec, audioCodec, frameRate;
    int width = 0, height = 0;
    double duration = 0;
};
ProbeResult Probe(const QString& file);
// Frames of the first video stream, counted by decoding.
int ProbeVideoFrames(const QString& file);

// The pictures of output frames `indices` (0-based, ascending) as decoded by the ffmpeg program.
QList<QImage> ExtractFrames(const QString& file, const QList<int>& indices);

} // namespace lumivex::test

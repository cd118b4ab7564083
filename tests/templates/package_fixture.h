#pragma once

#include "model/project.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "templates/package_format.h"
#include "templates/package_writer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace lumivex::test {

// A project on a throw-away drive, a folder for the packages made and a host that records.
class TemplateProjectTest : public ::testing::Test {
  protected:
    TempDrive drive;
    QTemporaryDir tmp;
    Project project;
    RecordingJobHost host;

    void SetUp() override { drive.prepare(project); }
};

// Bytes that differ per file, so a wrong offset shows.
inline QByteArray Payload(char seed, int size) {
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(seed + i * 7);
    return b;
}

inline QString WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A movie of `frames` frames that the player takes, padded to `size` bytes so offsets stay
// easy to follow.
inline QByteArray MovieBytes(qint64 frames, int size = 1000) {
    QByteArray json = R"({"v":"5.5.2","fr":25,"ip":0,"op":)" + QByteArray::number(frames) +
                      R"(,"w":352,"h":288,"layers":[],"nm":")";
    json += QByteArray(std::max<qsizetype>(0, size - json.size() - 2), 'm');
    return json + "\"}";
}

// A template source in `dir`: a movie, `images` backgrounds (bg1, bg2 ...; the
// first a png), `songs` songs and `lyrics` lyric files, and the given slots.
inline TemplateSource MakeSource(const QString& dir, int images, int songs, int lyrics,
                                 QVector<TemplateSource::Slot> slots = {{"zp1.jpg", "jpg", 320, 240}},
                                 qint64 frames = 250) {
    TemplateSource s;
    s.name = QStringLiteral("t");
    s.durationFrames = frames;
    s.frameRate = 25;
    s.width = 352;
    s.height = 288;
    s.movieFile = WriteBytes(dir + "/movie.json", MovieBytes(frames));
    for (int i = 1; i <= images; ++i)
        s.images.append({QStringLiteral("bg%1").arg(i), i == 1 ? "png" : "jpg",
                         WriteBytes(dir + QStringLiteral("/bg%1").arg(i), Payload(char('a' + i), 300 + i))});
    for (int i = 1; i <= songs; ++i)
        s.songs.append({QStringLiteral("歌曲%1").arg(i), "MP3",
                        WriteBytes(dir + QStringLiteral("/song%1").arg(i), Payload(char('s' + i), 500 + i)),
                        "0:12", "3"});
    for (int i = 1; i <= lyrics; ++i)
        s.lyrics.append({QStringLiteral("歌词%1").arg(i), "LRC",
                         WriteBytes(dir + QStringLiteral("/lrc%1").arg(i), Payload(char('l' + i), 200 + i))});
    s.slots = slots;
    return s;
}

inline QString MakePackage(const QString& path, const TemplateSource& source,
                           const QByteArray& preview = {}) {
    QString previewPath;
    if (!preview.isEmpty())
        previewPath = WriteBytes(path + ".preview", preview);
    if (const Result<void> written = WritePackage(source, path, previewPath); !written)
        throw std::runtime_error(written.detail().toStdString());
    return path;
}

// Replaces the directory at the end of a package with raw bytes of any length.
inline void ReplaceTail(const QString& path, const QByteArray& tail) {
    QByteArray bytes = ReadBytes(path);
    bytes.chop(package_format::kDirectorySize);
    WriteBytes(path, bytes + tail);
}

// Replaces the directory with one made of these (already coded) fields.
inline void ReplaceDirectory(const QString& path, const QStringList& fields) {
    const Result<QByteArray> dir = DirectoryBytes(fields);
    if (!dir)
        throw std::runtime_error(dir.detail().toStdString());
    ReplaceTail(path, *dir);
}

inline QString Code(const QString& plain) {
    const auto coded = package_format::EncodeScrambledField(plain);
    if (!coded)
        throw std::runtime_error("no code for " + plain.toStdString());
    return *coded;
}

} // namespace lumivex::test

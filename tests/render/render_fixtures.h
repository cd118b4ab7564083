#pragma once

#include "model/project.h"
#include "platform/music_player.h"
#include "storage/working_folders.h"
#include "support/media_tools.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <stdexcept>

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
// `count` yellow JPG photos dir/photo<i>.jpg of (320 + 40 i) x 240.
QStringList MakePhotos(const QString& dir, int count);

// A project on a throw-away drive with clean working folders, its host, the song player and a
// folder for the files a test makes.
template <class Host = RecordingJobHost> struct AlbumOnDrive {
    TempDrive drive;
    Project project;
    Host host;
    MusicPlayer player;
    QTemporaryDir work;

    AlbumOnDrive() {
        drive.prepare(project);
        if (const Result<void> cleaned = CleanWorkingFolders(drive.dataRoot()); !cleaned)
            throw std::runtime_error(cleaned.detail().toStdString());
    }
    QString path(const QString& name) const { return work.path() + QLatin1Char('/') + name; }
};

QString WriteText(const QString& path, const QByteArray& utf8);

// Counts pixels of the lyric band (stage y 248..276 of a 4:3 frame) near a colour; only those
// left of stage x `beforeX` when given.
int LyricPixels(const QImage& frame, const QColor& colour, int beforeX = 352);

} // namespace lumivex::test

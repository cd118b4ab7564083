#pragma once

#include "lyrics/lyric_selection.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "render_fixtures.h"
#include "shell_fixture.h"
#include "storage/working_folders.h"
#include "support/recording_job_host.h"
#include "templates/template_import.h"

#include <QTemporaryDir>

namespace lumivex::test {

// The program's windows over a project built through the core imports: tiny templates,
// photos, songs and lyric files, as the import windows would leave them.
class AlbumFixture : public ShellFixture {
  protected:
    void SetUp() override { showMainWithoutIntro(); }

    QString path(const QString& name) const { return work.path() + QLatin1Char('/') + name; }

    void addTemplate(const TinyTemplate& t) {
        ImportTemplates(project, {MakeTemplatePackage(work.path(), t)}, host,
                        [this] { AssignAndFitPhotos(project, host); });
        form1()->RefreshSummaryLists();
    }
    void addPhotos(int count) { ImportPhotos(project, MakePhotos(work.path(), count), host); }
    // A song of `seconds` in use; returns its path.
    QString addSong(double seconds, const QString& name = QStringLiteral("song.mp3")) {
        const QString file = MakeTone(path(name), {.seconds = seconds});
        EXPECT_TRUE(AddMusic(project, player, file, host));
        return file;
    }
    // An LRC file in use with one line per second: "line 0", "line 1" ...
    QString addLyric(int seconds, const QString& name = QStringLiteral("song.lrc")) {
        QByteArray text;
        for (int s = 0; s < seconds; ++s)
            text += QStringLiteral("[00:%1.10]line %2\n").arg(s, 2, 10, QLatin1Char('0')).arg(s).toUtf8();
        const QString file = WriteText(path(name), text);
        AddLyric(project, file, host);
        return file;
    }
    // A small complete album: one template of `frames` frames, one photo, a song and its lyrics.
    void makeAlbum(int frames, double songSeconds = 0) {
        TinyTemplate t;
        t.frames = frames;
        t.width = 352;
        t.height = 288;
        addTemplate(t);
        addPhotos(1);
        if (songSeconds > 0) {
            addSong(songSeconds);
            addLyric(int(songSeconds));
        }
    }

    RecordingJobHost host;
    QTemporaryDir work;
};

} // namespace lumivex::test

// Music-length albums last as long as the songs really do, and each song's lyrics keep time
// with its sound from its exact start.
#include "lyrics/lyric_selection.h"
#include "music/music_selection.h"
#include "photos/photo_import.h"
#include "platform/music_player.h"
#include "render/render_job.h"
#include "render/render_session.h"
#include "render_fixtures.h"
#include "storage/working_folders.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "templates/template_import.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// Records, for every frame the render captures, the lyric line the movie holds.
class LineRecorder : public RecordingJobHost {
  public:
    const RenderJob* job = nullptr;
    QMap<QString, int> firstFrame; // line -> first album frame showing it
    void yield() override {
        RecordingJobHost::yield();
        if (!job)
            return;
        const RenderSession& s = job->session();
        const QString line =
            const_cast<RenderSession&>(s).ShockwaveFlash1.getVariable(QStringLiteral("LRC_geci"));
        const int frame = s.Edit5.toInt();
        if (!line.isEmpty() && !firstFrame.contains(line) && s.timer1Enabled)
            firstFrame.insert(line, frame);
    }
};

TEST(SongClock, FourSongsOfOneAndAHalfSecondsMakeSixSecondsAndKeepTheirLyricsInTime) {
    TempDrive drive;
    Project project;
    drive.prepare(project);
    ASSERT_TRUE(CleanWorkingFolders(drive.dataRoot()).ok());
    QTemporaryDir work;
    LineRecorder host;
    TinyTemplate t;
    t.frames = 50;
    ImportTemplates(project, {MakeTemplatePackage(work.path(), t)}, host);
    ImportPhotos(project, {MakePhoto(work.filePath(QStringLiteral("p.jpg")), 320, 240, Qt::yellow)}, host);
    MusicPlayer player;
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(AddMusic(project, player,
                             MakeTone(work.filePath(QStringLiteral("s%1.mp3").arg(k)),
                                      {.seconds = 1.5, .frequency = 300 + 100 * k}),
                             host));
        AddLyric(project,
                 WriteText(work.filePath(QStringLiteral("s%1.lrc").arg(k)),
                           QStringLiteral("[00:01.00]song%1\n").arg(k).toUtf8()),
                 host);
    }
    EXPECT_EQ(SongLengthMs(project, 0), 1500);
    project.lengthMode = 1;
    EXPECT_EQ(AlbumFrameCount(project), 150); // 6.0 s, not 4 whole seconds

    RenderJob job(project, host);
    host.job = &job;
    const RenderJob::Result r = job.run(QStringLiteral("AVI"), work.filePath(QStringLiteral("album")));
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    EXPECT_EQ(r.framesWritten, 150);
    EXPECT_NEAR(Probe(r.outputPath).duration, 6.0, 0.05);
    // Song k starts at 1.5 (k - 1) s; its line at 1 s into it. Frame a shows the clock at
    // (a + 1) x 0.04 s, so the line first shows at the frame whose end reaches that time.
    const QMap<QString, int> expected{{QStringLiteral("song1"), 24},
                                      {QStringLiteral("song2"), 62},
                                      {QStringLiteral("song3"), 99},
                                      {QStringLiteral("song4"), 137}};
    EXPECT_EQ(host.firstFrame, expected);
}

} // namespace
} // namespace lumivex::test

#include "platform/audio_length.h"
#include "platform/music_player.h"
#include "support/media_tools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// Fixtures are made once for the whole program: encoding takes a moment.
class MusicFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        MakeTone(path("tone5.mp3"), {.samples = 5 * 44100, .channels = 1, .encoder = kVbrMp3});
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static QString path(const char* name) { return dir->filePath(QString::fromUtf8(name)); }
    static QTemporaryDir* dir;
};
QTemporaryDir* MusicFiles::dir = nullptr;

void ExpectMatchesDecodedLength(const QString& file) {
    const std::optional<double> probe = ProbeDecodedSeconds(file);
    ASSERT_TRUE(probe);
    const Result<qint64> ms = MeasureAudioLength(file);
    ASSERT_TRUE(ms) << ms.detail().toStdString();
    // Our milliseconds are the decoded length truncated.
    EXPECT_GE(*probe * 1000.0, double(*ms)) << file.toStdString();
    EXPECT_LT(*probe * 1000.0 - double(*ms), 1.0) << file.toStdString();
}

} // namespace

TEST_F(MusicFiles, LengthIsTheDecodedLengthForAwkwardFiles) {
    // With the encoder's header (gapless trimming), without it (VBR with no
    // frame count: the container can only estimate), and behind a 1 MB cover.
    const qint64 samples = 12 * 44100 + 321;
    MakeTone(path("vbr.mp3"),
             {.samples = samples, .channels = 1, .source = VaryingSource(), .encoder = kVbrMp3});
    MakeTone(path("vbr_noxing.mp3"),
             {.samples = samples,
              .channels = 1,
              .source = VaryingSource(),
              .encoder = kVbrMp3 + QStringList{QStringLiteral("-write_xing"), QStringLiteral("0")}});

    QImage noise(600, 600, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rng.generate() | 0xff000000u);
    ASSERT_TRUE(noise.save(path("cover.png")));
    ASSERT_GT(QFile(path("cover.png")).size(), 1000 * 1000);
    const ToolResult tag = RunTool(QStringLiteral("ffmpeg"),
                                   {"-v", "error", "-y", "-i", path("vbr.mp3"), "-i", path("cover.png"),
                                    "-map", "0", "-map", "1", "-c", "copy", "-id3v2_version", "3",
                                    "-disposition:v", "attached_pic", path("cover.mp3")});
    ASSERT_EQ(tag.exitCode, 0) << tag.errorText.toStdString();
    ASSERT_GT(QFile(path("cover.mp3")).size(), 1000 * 1000);

    for (const char* name : {"vbr.mp3", "vbr_noxing.mp3", "cover.mp3", "tone5.mp3"})
        ExpectMatchesDecodedLength(path(name));

    // The header-less file is the case the container estimate gets wrong.
    const std::optional<double> estimate = ProbeFormatSeconds(path("vbr_noxing.mp3"));
    const std::optional<double> decoded = ProbeDecodedSeconds(path("vbr_noxing.mp3"));
    ASSERT_TRUE(estimate && decoded);
    EXPECT_GT(std::abs(*estimate - *decoded), 0.05);
    // Trimmed by the encoder's header: exactly the samples that went in.
    EXPECT_EQ(*MeasureAudioLength(path("vbr.mp3")), samples * 1000 / 44100);
}

TEST_F(MusicFiles, OpenRefusesWhatIsNotPlayableAudio) {
    const QString text = path("notes.mp3");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a song\n");
    }
    ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(path("picture.png")));
    for (const QString& file : {text, path("missing.mp3"), path("picture.png")}) {
        MusicPlayer player;
        player.setFileName(file);
        const Result<void> opened = player.open();
        ASSERT_FALSE(opened) << file.toStdString();
        EXPECT_TRUE(opened.detail().contains(file)) << opened.detail().toStdString();
        // The measuring's error as it stands: its kind and the text the user is shown.
        const Result<qint64> measured = MeasureAudioLength(file);
        ASSERT_FALSE(measured);
        EXPECT_EQ(opened.error().kind, measured.error().kind);
        EXPECT_EQ(opened.error().path, file);
        EXPECT_EQ(opened.detail(), measured.detail());
        EXPECT_FALSE(player.isOpen());
        EXPECT_EQ(player.length(), 0);
    }
    MusicPlayer empty;
    const Result<void> none = empty.open();
    ASSERT_FALSE(none);
    EXPECT_FALSE(none.detail().isEmpty());
    EXPECT_EQ(none.error().kind, Error::Kind::Argument);
}

namespace {
// Lets the media backend work until `done` holds or the deadline passes.
template <typename F> bool RunEventsUntil(F done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return done();
}
} // namespace

TEST_F(MusicFiles, PositionRunsWhilePlayingAndHoldsAfterStop) {
    // Runs on machines without a sound device too.
    MusicPlayer player;
    player.setFileName(path("tone5.mp3"));
    const Result<void> opened = player.open();
    ASSERT_TRUE(opened) << opened.detail().toStdString();
    EXPECT_EQ(player.length(), 5000);
    EXPECT_EQ(player.position(), 0);
    player.play();
    EXPECT_TRUE(RunEventsUntil([&] { return player.position() >= 400; }, 15000)) << player.position();
    player.stop();
    const qint64 stoppedAt = player.position();
    RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(player.position(), stoppedAt);
    EXPECT_LE(stoppedAt, player.length());
    EXPECT_TRUE(player.isOpen());
    EXPECT_EQ(player.fileName(), path("tone5.mp3"));

    // Open again starts over; close releases the song.
    ASSERT_TRUE(player.open());
    EXPECT_EQ(player.position(), 0);
    player.close();
    player.close();
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(player.length(), 0);
    EXPECT_EQ(player.fileName(), path("tone5.mp3"));
}

// Hostile movies end in a refusal or in pictures, in either drawing, never in a crash, a frame
// that fails, or a picture drawn by a decoder whose checks were skipped.
#include "platform/movie_player.h"
#include "support/build_paths.h"
#include "support/hostile_movies.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace lumivex {
namespace {

bool ShowsRed(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qRed(line[x]) > 200 && qGreen(line[x]) < 60 && qBlue(line[x]) < 60)
                return true;
    }
    return false;
}

TEST(HostileMovies, EachIsRefusedOrDrawnInEitherDrawing) {
    for (const test::HostileMovie& movie : test::HostileMovies(3)) {
        for (const MoviePlayer::Drawing drawing :
             {MoviePlayer::Drawing::Tree, MoviePlayer::Drawing::Library}) {
            SCOPED_TRACE(movie.name.toStdString() +
                         (drawing == MoviePlayer::Drawing::Tree ? " (tree)" : " (library)"));
            MoviePlayer player;
            player.setDrawing(drawing);
            // DVD PAL high: twice the frame, the stage stretched to it.
            player.setSize(QSize(1440, 1152));
            player.setMovieRect(QRect(48, 0, 1344, 1152));
            player.setSupersampling(2);
            const Result<void> loaded = player.setMovieData(movie.json, QDir::tempPath());
            if (!movie.refusal.isEmpty()) {
                ASSERT_FALSE(loaded);
                EXPECT_EQ(loaded.error().kind, Error::Kind::Format);
                EXPECT_TRUE(loaded.detail().contains(movie.refusal)) << loaded.detail().toStdString();
                continue;
            }
            ASSERT_TRUE(loaded) << loaded.detail().toStdString();
            ASSERT_EQ(player.totalFrames(), 3);
            for (int frame = 0; frame < 3; ++frame) {
                player.setFrameNum(frame);
                const QImage& picture = player.currentImage();
                EXPECT_TRUE(player.drawingFailure().isEmpty()) << player.drawingFailure().toStdString();
                ASSERT_EQ(picture.size(), QSize(1440, 1152));
                if (movie.hiddenRed) {
                    EXPECT_FALSE(ShowsRed(picture)) << "frame " << frame;
                }
            }
        }
    }
}

// The fuzz corpus keeps the small ones as they are made here. LUMIVEX_WRITE_HOSTILE_CORPUS=1
// writes them after a change.
TEST(HostileMovies, TheFuzzCorpusKeepsTheSmallOnes) {
    const QString corpus = test::SourceDir() + QStringLiteral("/fuzz/corpus/movie_load/");
    const bool write = qEnvironmentVariableIntValue("LUMIVEX_WRITE_HOSTILE_CORPUS") == 1;
    int kept = 0;
    for (const test::HostileMovie& movie : test::HostileMovies(3)) {
        if (!test::CorpusSized(movie.json))
            continue;
        ++kept;
        QFile file(corpus + "hostile-" + movie.name + ".json");
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(movie.json);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_EQ(file.readAll(), movie.json) << file.fileName().toStdString();
    }
    EXPECT_GE(kept, 10);
}

} // namespace
} // namespace lumivex

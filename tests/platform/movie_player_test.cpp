#include "platform/movie_player.h"
#include "storage/paths.h"
#include "support/lottie_fixtures.h"
#include "support/temp_drive.h"
#include "support/test_photos.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace lumivex {
namespace {

namespace lt = test::lottie;

const QList<QColor> kFrameColours{Qt::red, Qt::green, Qt::blue, Qt::yellow};

QString writeMovie(const QTemporaryDir& dir, const QString& name, const QJsonObject& movie) {
    return test::TempDrive::writeFile(dir.filePath(name), lt::Bytes(movie));
}

// A 352 x 288 movie whose whole stage has colour kFrameColours[k] at frame k.
QJsonObject colourMovie(int w = 352, int h = 288) {
    const int frames = static_cast<int>(kFrameColours.size());
    return lt::Movie(w, h, frames, {lt::ColourLayer(1, kFrameColours, frames, 0, 0, w, h)});
}

bool near(QRgb a, QColor b, int tolerance = 8) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance && qAlpha(a) == 255;
}

// Loads a movie (a path or a shared load), with the player's reason as the failure.
template <typename Movie>::testing::AssertionResult loads(MoviePlayer& player, Movie&& movie) {
    const Result<void> loaded = player.setMovie(std::forward<Movie>(movie));
    if (loaded)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << loaded.detail().toStdString();
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, QColor expected) {
    const QRgb p = image.pixel(x, y);
    if (near(p, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << "," << y << ") is " << QColor(p).name().toStdString() << " alpha "
           << qAlpha(p) << ", expected " << expected.name().toStdString();
}

TEST(MoviePlayer, ReportsFramesRateAndStageOfAMovie) {
    QTemporaryDir dir;
    MoviePlayer player;
    const QString path = writeMovie(dir, "tp01.dll", lt::Movie(200, 100, 50, {}, {}, 12.5));
    const Result<void> loaded = player.setMovie(path);
    ASSERT_TRUE(loaded) << loaded.detail().toStdString();
    EXPECT_EQ(player.totalFrames(), 50);
    EXPECT_DOUBLE_EQ(player.frameRate(), 12.5);
    EXPECT_EQ(player.movieSize(), QSize(200, 100));
    EXPECT_EQ(player.movie(), path);
    EXPECT_TRUE(loaded.detail().isEmpty());
}

TEST(MoviePlayer, SuppliedMoviesLoad) {
    test::TempDrive drive;
    Project project;
    drive.prepare(project);
    MoviePlayer player;
    ASSERT_TRUE(loads(player, DataPath(project, rel::kBlankMovie)));
    EXPECT_EQ(player.totalFrames(), 1);
    EXPECT_TRUE(pixelIs(player.grab(), 176, 144, Qt::black)); // an empty composition shows black
    ASSERT_TRUE(loads(player, DataPath(project, rel::kLyricMovie)));
    EXPECT_EQ(player.movieSize(), QSize(352, 288));
    EXPECT_GE(player.totalFrames(), 25);
    // A calm background: not black, and the frames differ only a little.
    const QImage first = player.grab();
    player.setFrameNum(player.totalFrames() / 2);
    const QImage middle = player.grab();
    EXPECT_NE(first.pixel(176, 144), qRgb(0, 0, 0));
    EXPECT_NE(first, middle);
}

TEST(MoviePlayer, FrameNumShowsThatFrame) {
    QTemporaryDir dir;
    MoviePlayer player;
    ASSERT_TRUE(player.setMovie(writeMovie(dir, "colours.dll", colourMovie())));
    ASSERT_EQ(player.totalFrames(), 4);
    struct Case {
        int set;
        int shown;
    };
    // Past the end shows the last frame; before the start the first.
    const Case cases[] = {{2, 2}, {0, 0}, {3, 3}, {1, 1}, {4, 3}, {1000, 3}, {-5, 0}};
    QSignalSpy spy(&player, &MoviePlayer::frameChanged);
    for (const Case& c : cases) {
        player.setFrameNum(c.set);
        EXPECT_EQ(player.frameNum(), c.shown) << "set " << c.set;
        EXPECT_TRUE(pixelIs(player.grab(), 176, 144, kFrameColours[c.shown])) << "set " << c.set;
    }
    EXPECT_EQ(spy.count(), 6); // 1000 after 4 changes nothing
    // Rewind as the callers do it: TotalFrames, then 0.
    player.setFrameNum(player.totalFrames());
    player.setFrameNum(0);
    EXPECT_TRUE(pixelIs(player.grab(), 10, 10, kFrameColours[0]));
}

TEST(MoviePlayer, PlayRunsAtTheFrameRateAndLoops) {
    QTemporaryDir dir;
    MoviePlayer player;
    // The colour movie at 12.5 frames a second: a tick every 80 ms, not the usual 40.
    const int frames = static_cast<int>(kFrameColours.size());
    const QJsonObject movie =
        lt::Movie(352, 288, frames, {lt::ColourLayer(1, kFrameColours, frames, 0, 0, 352, 288)}, {}, 12.5);
    ASSERT_TRUE(player.setMovie(writeMovie(dir, "colours.dll", movie)));
    player.setFrameNum(3);
    QSignalSpy spy(&player, &MoviePlayer::frameChanged);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    // One frame per tick of the player's own timer, at the movie's frame rate.
    const auto* timer = player.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 80);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.first().first().toInt(), 0); // wrapped from the last frame
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    const int stoppedAt = player.frameNum();
    QTest::qWait(3 * timer->interval());
    EXPECT_EQ(player.frameNum(), stoppedAt);
    player.setFrameNum(2); // frames stay addressable after Stop
    EXPECT_TRUE(pixelIs(player.grab(), 176, 144, kFrameColours[2]));
}

TEST(MoviePlayer, ImageAssetsComeFromTheMovieFolderAndChangesShowAfterReload) {
    QTemporaryDir dir;
    // A background stored as PNG under a ".dll" name and a JPEG photo: both decoded by content.
    QImage background(352, 288, QImage::Format_RGB32);
    background.fill(QColor(0, 0, 200));
    ASSERT_TRUE(background.save(dir.filePath("bg1.dll"), "PNG"));
    QImage photo(100, 80, QImage::Format_RGB32);
    photo.fill(QColor(220, 30, 30));
    ASSERT_TRUE(photo.save(dir.filePath("zp1.jpg"), "JPEG", 95));

    const QJsonArray assets{lt::ImageAsset("bg", "bg1.dll", 352, 288),
                            lt::ImageAsset("p1", "zp1.jpg", 100, 80)};
    const QJsonArray layers{lt::ImageLayer(2, "p1", 10, 50, 40), lt::ImageLayer(1, "bg", 10, 0, 0)};
    const QString path = writeMovie(dir, "tp01.dll", lt::Movie(352, 288, 10, layers, assets));

    MoviePlayer player;
    ASSERT_TRUE(loads(player, path));
    QImage frame = player.grab();
    EXPECT_TRUE(pixelIs(frame, 300, 250, QColor(0, 0, 200)));
    EXPECT_TRUE(pixelIs(frame, 100, 80, QColor(220, 30, 30)));

    // The fitting writes a new photo under the same name, as a progressive JPEG this time.
    photo.fill(QColor(20, 200, 40));
    QImageWriter writer(dir.filePath("zp1.jpg"), "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(95);
    ASSERT_TRUE(writer.write(photo));
    ASSERT_TRUE(player.setMovie(path));
    frame = player.grab();
    EXPECT_TRUE(pixelIs(frame, 100, 80, QColor(20, 200, 40)));
    EXPECT_TRUE(pixelIs(frame, 300, 250, QColor(0, 0, 200)));
}

TEST(MoviePlayer, DrawsEveryImageAssetAtItsDeclaredSize) {
    // A 200 x 150 slot at (76, 69) of the stage, drawn at DVD size; the picture's own pixel size
    // must not matter: larger (as the fitting writes it), smaller, or embedded in the movie.
    struct Case {
        const char* what;
        QSize pixels;
        bool embedded;
    };
    const Case cases[] = {{"larger file", {331, 248}, false},
                          {"smaller file", {100, 75}, false},
                          {"embedded, other shape", {300, 300}, true}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage photo = test::QuartersPicture(c.pixels);
        QJsonObject asset = lt::ImageAsset("p1", "zp1.jpg", 200, 150);
        if (c.embedded) {
            asset["e"] = 1;
            asset["p"] = QString("data:image/png;base64," + test::PngBytes(photo).toBase64());
        } else {
            ASSERT_TRUE(photo.save(dir.filePath("zp1.jpg"), "JPEG", 95));
        }
        const QString path = writeMovie(
            dir, "tp01.dll", lt::Movie(352, 288, 10, {lt::ImageLayer(1, "p1", 10, 76, 69)}, {asset}));
        MoviePlayer player;
        ASSERT_TRUE(loads(player, path));
        player.setSize(QSize(704, 576));
        const QImage frame = player.grab();
        EXPECT_TRUE(test::ShowsQuarters(frame, QRect(152, 138, 400, 300)));
        // Nothing of it outside the box.
        EXPECT_TRUE(pixelIs(frame, 152 + 400 + 4, 138 + 150, Qt::black));
        EXPECT_TRUE(pixelIs(frame, 152 + 200, 138 + 300 + 4, Qt::black));
    }
}

// A rectangle mask over the left half of a 200 x 150 picture.
QJsonArray leftHalfMask() {
    const QJsonArray none{QJsonArray{0, 0}, QJsonArray{0, 0}, QJsonArray{0, 0}, QJsonArray{0, 0}};
    const QJsonObject shape{
        {"i", none},
        {"o", none},
        {"v", QJsonArray{QJsonArray{0, 0}, QJsonArray{100, 0}, QJsonArray{100, 150}, QJsonArray{0, 150}}},
        {"c", true}};
    return {QJsonObject{{"mode", "a"},
                        {"inv", false},
                        {"pt", QJsonObject{{"a", 0}, {"k", shape}}},
                        {"o", QJsonObject{{"a", 0}, {"k", 100}}}}};
}

TEST(MoviePlayer, PicturesAreResampledForTheSizeTheyAreDrawnAt) {
    // A slot declared 200 x 150 with a 400 x 300 photo of one-pixel stripes, drawn at twice the
    // stage: loaded at that size, the stripes show pixel for pixel; loaded small and enlarged,
    // the declared size has averaged them away. Either way the slot covers the same place,
    // whatever form its layer has.
    QTemporaryDir dir;
    QImage stripes(400, 300, QImage::Format_RGB32);
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 300; ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(250, 250, 250) : qRgb(10, 10, 10));
    ASSERT_TRUE(stripes.save(dir.filePath("zp1.png"), "PNG"));
    ASSERT_TRUE(test::QuartersPicture({400, 300}).save(dir.filePath("zp2.png"), "PNG"));
    const QSize drawn(704, 576);

    struct Case {
        const char* what;
        QJsonObject layer;
        QRect quarters; // where the quarters picture shows, in drawn pixels
    };
    QJsonObject centred = lt::ImageLayer(1, "p2", 10, 176, 144, 50);
    QJsonObject ks = centred["ks"].toObject();
    ks["a"] = QJsonObject{{"a", 0}, {"k", QJsonArray{100, 75, 0}}};
    centred["ks"] = ks;
    QJsonObject masked = lt::ImageLayer(1, "p2", 10, 76, 69);
    masked["hasMask"] = true;
    masked["masksProperties"] = leftHalfMask();
    QJsonObject parent = lt::ImageLayer(1, "p2", 10, 76, 69);
    parent["ind"] = 7;
    const Case cases[] = {
        {"plain", lt::ImageLayer(1, "p2", 10, 76, 69), QRect(152, 138, 400, 300)},
        {"anchored at its centre, half size", centred, QRect(252, 213, 200, 150)},
        {"masked to its left half", masked, QRect()},
        {"moving", lt::ImageLayer(1, "p2", 10, 76, 69, 100, true), QRect()},
        {"parent of another layer", parent, QRect(152, 138, 400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonArray layers{c.layer, lt::ImageLayer(2, "p1", 10, 76, 0)};
        if (QString(c.what).startsWith("parent")) {
            QJsonObject child = lt::ColourLayer(3, {Qt::white}, 10, 0, 0, 1, 1);
            child["parent"] = 7;
            layers.prepend(child);
        }
        const QString path = writeMovie(
            dir, "tp01.dll",
            lt::Movie(352, 288, 10, layers,
                      {lt::ImageAsset("p1", "zp1.png", 200, 60), lt::ImageAsset("p2", "zp2.png", 200, 150)}));
        MoviePlayer enlarged;
        ASSERT_TRUE(loads(enlarged, path));
        enlarged.setSize(drawn);
        MoviePlayer atSize;
        atSize.setSize(drawn);
        ASSERT_TRUE(loads(atSize, path));
        for (const int frame : {0, 9}) {
            enlarged.setFrameNum(frame);
            atSize.setFrameNum(frame);
            const QImage before = enlarged.grab(), after = atSize.grab();
            // The same picture in the same place: a few pixels along the edges may differ.
            int differing = 0;
            for (int y = 120; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    differing += !near(after.pixel(x, y), QColor(before.pixel(x, y)), 40);
            EXPECT_LT(differing, 1000) << "frame " << frame;
            if (!c.quarters.isEmpty()) {
                EXPECT_TRUE(test::ShowsQuarters(after, c.quarters));
            }
            if (QString(c.what).startsWith("masked")) {
                EXPECT_TRUE(pixelIs(after, 152 + 300, 138 + 75, Qt::black));
                EXPECT_FALSE(pixelIs(after, 152 + 100, 138 + 75, Qt::black));
            }
        }
        // The stripes: at the drawn size nearly every pixel differs from its neighbour.
        int alternating = 0, enlargedAlternating = 0;
        const QImage after = atSize.grab(), before = enlarged.grab();
        for (int x = 160; x < 540; ++x) {
            alternating += std::abs(qGreen(after.pixel(x, 60)) - qGreen(after.pixel(x + 1, 60))) > 150;
            enlargedAlternating +=
                std::abs(qGreen(before.pixel(x, 60)) - qGreen(before.pixel(x + 1, 60))) > 150;
        }
        EXPECT_GT(alternating, 380 * 9 / 10);
        EXPECT_LT(enlargedAlternating, 380 / 10);
    }
}

TEST(MoviePlayer, PlayersShareALoadWithoutReadingItAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(test::QuartersPicture({331, 248}).save(dir.filePath("zp1.jpg"), "JPEG", 95));
    const QJsonArray layers{lt::ImageLayer(2, "p1", 10, 76, 69),
                            lt::ColourLayer(1, kFrameColours, 4, 0, 0, 352, 288)};
    const QString path = writeMovie(
        dir, "tp01.dll", lt::Movie(352, 288, 4, layers, {lt::ImageAsset("p1", "zp1.jpg", 200, 150)}));
    MoviePlayer owner;
    owner.setShareLoads(true);
    owner.setSize(QSize(704, 576));
    ASSERT_TRUE(loads(owner, path));
    // The owner draws from the shared animation too; a player of its own load is the reference.
    MoviePlayer reference;
    reference.setSize(QSize(704, 576));
    ASSERT_TRUE(loads(reference, path));
    // The photo beside the movie changes: a sharing player still shows the load it was given.
    ASSERT_TRUE(QFile::remove(dir.filePath("zp1.jpg")));
    for (const bool released : {false, true}) {
        SCOPED_TRACE(released ? "after the shared movies were released" : "shared");
        if (released)
            MoviePlayer::releaseSharedMovies();
        MoviePlayer sharing;
        sharing.setSize(QSize(704, 576));
        ASSERT_TRUE(loads(sharing, owner.loadedMovie()));
        EXPECT_EQ(sharing.movie(), path);
        EXPECT_EQ(sharing.totalFrames(), 4);
        for (int frame = 0; frame < 4; ++frame) {
            owner.setFrameNum(frame);
            sharing.setFrameNum(frame);
            reference.setFrameNum(frame);
            EXPECT_EQ(sharing.grab(), owner.grab()) << "frame " << frame;
            EXPECT_EQ(sharing.grab(), reference.grab()) << "frame " << frame;
        }
        EXPECT_TRUE(test::ShowsQuarters(sharing.grab(), QRect(152, 138, 400, 300)));
        // A frame the library draws: the sharing player builds an animation of its own, from the
        // load's text, as the photo file is gone.
        MoviePlayer library;
        library.setDrawing(MoviePlayer::Drawing::Library);
        library.setSize(QSize(704, 576));
        ASSERT_TRUE(loads(library, owner.loadedMovie()));
        library.setFrameNum(1);
        EXPECT_TRUE(test::ShowsQuarters(library.grab(), QRect(152, 138, 400, 300)));
        // A player that let go of its drawing builds it again from the load, at the same frame.
        owner.setFrameNum(2);
        sharing.setFrameNum(2);
        owner.releaseDrawing();
        EXPECT_TRUE(owner.hasMovie());
        EXPECT_EQ(owner.movieSize(), QSize(352, 288));
        EXPECT_EQ(owner.grab(), sharing.grab());
    }
    MoviePlayer none;
    const Result<void> nothing = none.setMovie(std::shared_ptr<const LoadedMovie>());
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().kind, Error::Kind::Argument);
    EXPECT_FALSE(none.hasMovie());
}

TEST(MoviePlayer, ShowAllLetterboxesOnBlack) {
    struct Case {
        QSize movie;
        QSize control;
        QRect picture; // where the movie lands
    };
    const Case cases[] = {
        {{352, 288}, {704, 576}, {0, 0, 704, 576}},    // same aspect: fills
        {{200, 100}, {352, 288}, {0, 56, 352, 176}},   // wider: bands above and below
        {{100, 200}, {352, 288}, {104, 0, 144, 288}},  // taller: bands left and right
        {{352, 288}, {1408, 576}, {352, 0, 704, 576}}, // a wide control
        {{1920, 1080}, {352, 288}, {0, 45, 352, 198}}, // 16:9
        {{1080, 1920}, {352, 288}, {95, 0, 162, 288}}, // 9:16
        {{1920, 1080}, {423, 300}, {0, 31, 423, 238}}, // bars of 31 above and below, not 31 and 32
        {{1080, 1920}, {345, 288}, {92, 0, 161, 288}}, // bars of 92 on both sides
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        MoviePlayer player;
        ASSERT_TRUE(
            player.setMovie(writeMovie(dir, "m.dll", colourMovie(c.movie.width(), c.movie.height()))));
        player.setSize(c.control);
        QImage frame(1, 1, QImage::Format_RGB32);
        player.drawTo(frame);
        ASSERT_EQ(frame.size(), c.control);
        const QRect& r = c.picture;
        SCOPED_TRACE(testing::Message() << c.movie.width() << "x" << c.movie.height() << " in "
                                        << c.control.width() << "x" << c.control.height());
        // Inside the picture's corners: the movie; just outside them: black.
        EXPECT_TRUE(pixelIs(frame, r.left() + 1, r.top() + 1, Qt::red));
        EXPECT_TRUE(pixelIs(frame, r.right() - 1, r.bottom() - 1, Qt::red));
        // To the pixel: its edge rows and columns are the movie, the bars equal on both sides.
        EXPECT_TRUE(pixelIs(frame, r.left(), r.center().y(), Qt::red));
        EXPECT_TRUE(pixelIs(frame, r.right(), r.center().y(), Qt::red));
        EXPECT_TRUE(pixelIs(frame, r.center().x(), r.top(), Qt::red));
        EXPECT_TRUE(pixelIs(frame, r.center().x(), r.bottom(), Qt::red));
        EXPECT_EQ(r.left(), c.control.width() - 1 - r.right());
        EXPECT_EQ(r.top(), c.control.height() - 1 - r.bottom());
        if (r.left() > 0) {
            EXPECT_TRUE(pixelIs(frame, r.left() - 1, r.center().y(), Qt::black));
            EXPECT_TRUE(pixelIs(frame, r.right() + 1, r.center().y(), Qt::black));
        }
        if (r.top() > 0) {
            EXPECT_TRUE(pixelIs(frame, r.center().x(), r.top() - 1, Qt::black));
            EXPECT_TRUE(pixelIs(frame, r.center().x(), r.bottom() + 1, Qt::black));
        }
        if (r.left() > 0) {
            EXPECT_TRUE(pixelIs(frame, r.left() - 2, r.center().y(), Qt::black));
            EXPECT_TRUE(pixelIs(frame, r.right() + 2, r.center().y(), Qt::black));
            EXPECT_TRUE(pixelIs(frame, 0, 0, Qt::black));
        }
        if (r.top() > 0) {
            EXPECT_TRUE(pixelIs(frame, r.center().x(), r.top() - 2, Qt::black));
            EXPECT_TRUE(pixelIs(frame, r.center().x(), r.bottom() + 2, Qt::black));
            EXPECT_TRUE(pixelIs(frame, c.control.width() - 1, c.control.height() - 1, Qt::black));
        }
    }
}

TEST(MoviePlayer, DrawToReusesAFrameOfTheRightSize) {
    QTemporaryDir dir;
    MoviePlayer player;
    ASSERT_TRUE(player.setMovie(writeMovie(dir, "colours.dll", colourMovie())));
    player.setSize({704, 576});
    QImage target(704, 576, QImage::Format_ARGB32_Premultiplied);
    const uchar* memory = target.constBits();
    for (int frame = 0; frame < 4; ++frame) {
        player.setFrameNum(frame);
        player.drawTo(target);
        EXPECT_EQ(target.constBits(), memory);
        EXPECT_TRUE(pixelIs(target, 600, 500, kFrameColours[frame]));
    }
    // Another format of the same size is converted in place.
    QImage rgb888(704, 576, QImage::Format_RGB888);
    player.drawTo(rgb888);
    EXPECT_EQ(rgb888.format(), QImage::Format_RGB888);
    EXPECT_TRUE(pixelIs(rgb888, 5, 5, kFrameColours[3]));
}

TEST(MoviePlayer, VariablesRoundTripAndANewMovieStartsWithout) {
    QTemporaryDir dir;
    MoviePlayer player;
    const QString path = writeMovie(dir, "colours.dll", colourMovie());
    ASSERT_TRUE(player.setMovie(path));
    const std::pair<QString, QString> values[] = {{"va_al_In", "0"},        {"LRC_x", "126"},
                                                  {"LRC_y", "250"},         {"LRC_geciyanse", "16777215"},
                                                  {"LRC_gecidaxiao", "20"}, {"anything", "中文 text"}};
    for (const auto& [name, value] : values)
        player.setVariable(name, value);
    for (const auto& [name, value] : values)
        EXPECT_EQ(player.getVariable(name), value) << name.toStdString();
    EXPECT_EQ(player.getVariable("never set"), QString());
    ASSERT_TRUE(player.setMovie(path));
    EXPECT_EQ(player.getVariable("va_al_In"), QString());
    EXPECT_EQ(player.getVariable("LRC_x"), QString());
}

TEST(MoviePlayer, LineWidthGrowsWithTextAndSize) {
    MoviePlayer player;
    auto width = [&](const QString& text, int size) {
        player.setVariable("LRC_gecidaxiao", QString::number(size));
        player.setVariable("LRC_geci", text);
        bool ok = false;
        const int w = player.getVariable("tt2").toInt(&ok);
        EXPECT_TRUE(ok) << player.getVariable("tt2").toStdString();
        return w;
    };
    const int shortLine = width("月亮", 20);
    const int longLine = width("月亮代表我的心", 20);
    const int bigger = width("月亮代表我的心", 40);
    EXPECT_GT(shortLine, 20);
    EXPECT_GT(longLine, shortLine * 2);
    EXPECT_NEAR(bigger, longLine * 2, 4);
    // Stage pixels: the player size does not change it.
    player.setSize({1408, 1152});
    EXPECT_EQ(width("月亮代表我的心", 40), bigger);
    EXPECT_EQ(width("", 40), 0);
}

// Counts pixels close to `colour` inside and outside a rectangle.
std::pair<int, int> countColour(const QImage& image, const QRect& inside, QColor colour) {
    int in = 0, out = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixel(x, y), colour, 40))
                (inside.contains(x, y) ? in : out) += 1;
    return {in, out};
}

TEST(MoviePlayer, DrawsTheLineAtItsPlaceInItsColourOnEveryMovie) {
    test::TempDrive drive;
    Project project;
    drive.prepare(project);
    struct Case {
        QSize control;
        int x, y, size;
        QColor colour;
    };
    const Case cases[] = {
        {{352, 288}, 40, 100, 30, QColor(255, 0, 0)},
        {{704, 576}, 150, 250, 20, QColor(0, 255, 255)},
        {{1408, 576}, 5, 10, 24, QColor(255, 255, 0)}, // stage pillarboxed like the movie
    };
    for (const Case& c : cases) {
        MoviePlayer player;
        ASSERT_TRUE(player.setMovie(DataPath(project, rel::kBlankMovie)));
        player.setSize(c.control);
        player.setVariable("LRC_gecidaxiao", QString::number(c.size));
        player.setVariable("LRC_geciyanse", QString::number(c.colour.rgb() & 0xFFFFFF));
        player.setVariable("LRC_x", QString::number(c.x));
        player.setVariable("LRC_y", QString::number(c.y));
        player.setVariable("LRC_geci", "国国国");
        const int tt2 = player.getVariable("tt2").toInt();
        const double scale = std::min(c.control.width() / 352.0, c.control.height() / 288.0);
        const QPointF stage((c.control.width() - 352 * scale) / 2, (c.control.height() - 288 * scale) / 2);
        const QRect box(QPointF(stage.x() + c.x * scale, stage.y() + c.y * scale).toPoint(),
                        QSizeF(tt2 * scale, c.size * 1.5 * scale).toSize());
        const auto [in, out] = countColour(player.grab(), box, c.colour);
        SCOPED_TRACE(testing::Message() << "control " << c.control.width() << "x" << c.control.height());
        EXPECT_GT(in, box.width() * box.height() / 10); // the glyphs cover a fair share of their box
        EXPECT_EQ(out, 0);
        // A dark rim: just above the box the picture stays dark.
        const QRgb above = player.grab().pixel(box.center().x(), box.top() - 1);
        EXPECT_LT(qGray(above), 40);
        // An empty line clears it.
        player.setVariable("LRC_geci", "");
        EXPECT_EQ(countColour(player.grab(), box, c.colour).first, 0);
    }
}

TEST(MoviePlayer, InvalidMovieFailsClearlyAndShowsBlack) {
    QTemporaryDir dir;
    const std::pair<const char*, QByteArray> cases[] = {
        {"garbage", QByteArray("\x00\x01PK not a movie", 17)},
        {"empty", QByteArray()},
        {"json array", "[1,2,3]"},
        {"no layers", R"({"v":"5.5.2","fr":25,"ip":0,"op":10,"w":352,"h":288})"},
        {"zero frames", R"({"v":"5.5.2","fr":25,"ip":0,"op":0,"w":352,"h":288,"layers":[]})"},
        {"no stage", R"({"v":"5.5.2","fr":25,"ip":0,"op":10,"w":0,"h":288,"layers":[]})"},
        {"cut short", lt::Bytes(colourMovie()).left(200)},
    };
    MoviePlayer player;
    player.setSize({352, 288});
    for (const auto& [name, bytes] : cases) {
        ASSERT_TRUE(player.setMovie(writeMovie(dir, "colours.dll", colourMovie())));
        player.setVariable("LRC_geci", "line");
        const QString path = test::TempDrive::writeFile(dir.filePath("bad.dll"), bytes);
        const Result<void> loaded = player.setMovie(path);
        ASSERT_FALSE(loaded) << name;
        EXPECT_TRUE(loaded.detail().contains(path)) << name << ": " << loaded.detail().toStdString();
        EXPECT_EQ(loaded.error().kind, Error::Kind::Format) << name;
        EXPECT_EQ(loaded.error().path, path) << name;
        EXPECT_FALSE(player.hasMovie()) << name;
        EXPECT_EQ(player.totalFrames(), 0) << name;
        const QImage frame = player.grab();
        EXPECT_TRUE(pixelIs(frame, 176, 144, Qt::black)) << name;
        EXPECT_TRUE(pixelIs(frame, 10, 10, Qt::black)) << name;
        player.setFrameNum(5); // no crash, nothing to show
        EXPECT_EQ(player.frameNum(), 0) << name;
    }
    const Result<void> missing = player.setMovie(dir.filePath("missing.dll"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.detail().contains("missing.dll"));
    EXPECT_EQ(missing.error().kind, Error::Kind::Read);
}

} // namespace
} // namespace lumivex

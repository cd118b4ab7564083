/*
 * Checks on a grabbed picture that the widget keeps its player at its own size, scales the movie
 * without distortion and leaves black where the shapes differ.
 */
#include "platform/movie_player.h"
#include "platform/movie_player_widget.h"
#include "support/lottie_fixtures.h"
#include "support/temp_drive.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex {
namespace {

namespace lt = test::lottie;

TEST(MoviePlayerWidget, ShowsThePlayerAtItsOwnSize) {
    QTemporaryDir dir;
    const QString path = test::TempDrive::writeFile(
        dir.filePath("m.dll"),
        lt::Bytes(lt::Movie(352, 288, 2, {lt::ColourLayer(1, {Qt::red, Qt::blue}, 2, 0, 0, 352, 288)})));
    MoviePlayerWidget widget;
    widget.setObjectName("xiao_guo_Flash");
    widget.resize(704, 400); // wider than 352:288, so bands left and right
    widget.show();
    ASSERT_TRUE(widget.player().setMovie(path));
    EXPECT_EQ(widget.player().size(), QSize(704, 400));

    // Frames count from 0, so this is the second, blue one.
    widget.player().setFrameNum(1);
    const QImage shown = widget.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(704, 400));
    EXPECT_EQ(QColor(shown.pixel(352, 200)), QColor(Qt::blue));
    // At height 400 the movie is about 489 pixels wide, leaving bands of about 107 on each side; x
    // 5 lies in the left one.
    EXPECT_EQ(QColor(shown.pixel(5, 200)), QColor(Qt::black));

    widget.resize(352, 288);
    EXPECT_EQ(widget.player().size(), QSize(352, 288));
    EXPECT_EQ(QColor(widget.grab().toImage().pixel(5, 200)), QColor(Qt::blue));
}

} // namespace
} // namespace lumivex

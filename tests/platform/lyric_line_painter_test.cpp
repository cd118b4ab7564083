// The lyric line as the players draw it: wrapped or shrunk to fit the stage, readable over any
// picture, and the karaoke sweep.
#include "platform/lyric_line_painter.h"
#include "platform/movie_player.h"
#include "support/lottie_fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex {
namespace {

namespace lt = test::lottie;

// This makes 342 pixels, from the same 352 and 5 that the layout calls below pass as literals. If
// those change, this must change with them.
constexpr int kRoom = 352 - 2 * 5; // the stage less its margins

// The tolerance applies to each channel separately, so with 100 around black a grey of 100, 100,
// 100 still counts. Alpha is ignored.
bool Near(QRgb p, QColor c, int tolerance = 40) {
    return std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance &&
           std::abs(qBlue(p) - c.blue()) <= tolerance;
}

// Pixels near `colour` in a rectangle of the picture.
int Count(const QImage& image, const QRect& area, QColor colour, int tolerance = 40) {
    int n = 0;
    // Clipping keeps pixel() inside the image when a caller's rectangle runs past an edge. QRect's
    // bottom() and right() are inclusive, hence the <= in both loops; an empty area gives 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += Near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

// A player at the stage's own size showing a movie of one colour, with a line placed centred.
struct Stage {
    // Declared before the player so that it is destroyed after it: the player was given this
    // folder's path and must be gone before the folder is removed.
    QTemporaryDir dir;
    MoviePlayer player;
    explicit Stage(QColor background = Qt::black) {
        const QByteArray movie = lt::Bytes(lt::Movie(
            352, 288, 2, QJsonArray{lt::ColourLayer(1, {background, background}, 2, 0, 0, 352, 288)}));
        EXPECT_TRUE(player.setMovieData(movie, dir.path()).ok());
    }
    void show(const QString& text, int size, int y, QColor colour) {
        player.setVariable(QStringLiteral("LRC_gecidaxiao"), QString::number(size));
        // rgb() carries an opaque alpha in its top byte. The mask drops it, so white is passed as
        // the decimal 16777215.
        player.setVariable(QStringLiteral("LRC_geciyanse"), QString::number(colour.rgb() & 0xFFFFFF));
        player.setVariable(QStringLiteral("LRC_geci"), text);
        player.setVariable(QStringLiteral("LRC_x"),
                           QString::number((352 - player.getVariable(QStringLiteral("tt2")).toInt()) / 2));
        player.setVariable(QStringLiteral("LRC_y"), QString::number(y));
    }
};

TEST(LyricLinePainter, LongLinesWrapToTwoLinesThenShrinkAndAreNeverDropped) {
    const QString sentence = QStringLiteral("the quick brown fox jumps over the lazy dog and runs far away");
    struct Case {
        const char* name;
        QString text;
        int size;
        int lines;
        // True when the size asked for cannot hold the text in two lines, so shrink() must come
        // back below 1.
        bool shrunk;
        bool ellipsis;
    };
    // At 20 pixels, 30 full-width characters need about 600 of the 2 * 342 = 684 pixels that two
    // lines offer and keep their size; 50 need about 1000 and must shrink.
    const Case cases[] = {
        {"a short line", QStringLiteral("月亮代表我的心"), 20, 1, false, false},
        {"a line twice the stage: two lines", QString(30, QChar(0x554A)), 20, 2, false, false},
        {"longer: two lines, smaller", QString(50, QChar(0x554A)), 20, 2, true, false},
        {"Latin words break at a blank", sentence, 20, 2, false, false},
        {"one unbroken word breaks anywhere", QString(120, QLatin1Char('a')), 20, 2, true, false},
        {"5000 characters: as much as fits, then an ellipsis", QString(5000, QChar(0x554A)), 20, 2, true,
         true},
        {"a small size is not shrunk further", QString(200, QChar(0x554A)), 8, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LyricLinePainter painter;
        const int width = painter.layout(c.text, c.size, 352, 5);
        const QStringList lines = painter.shownLines();
        // This has to stop the test on a mismatch, since first() and last() below need a list that
        // is not empty.
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_GT(width, 0);
        EXPECT_LE(width, kRoom);
        EXPECT_EQ(painter.shrink() < 1.0, c.shrunk);
        // Shrinking may not go below kSmallestPixelSize. A size asked for below that limit is its
        // own floor, so 8 stays 8; the 0.01 absorbs rounding of the factor.
        EXPECT_GE(c.size * painter.shrink(), std::min(c.size, LyricLinePainter::kSmallestPixelSize) - 0.01);
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.ellipsis);
        // Blanks are removed on both sides because a break at a blank drops that blank from the
        // shown lines.
        if (!c.ellipsis) // every character is shown
            EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
                      QString(c.text).remove(QLatin1Char(' ')));
        else
            EXPECT_TRUE(c.text.startsWith(lines.first()));
    }
    // Wrapped Latin lines are whole words, about even.
    LyricLinePainter painter;
    painter.layout(sentence, 20, 352, 5);
    const QStringList halves = painter.shownLines();
    // The blank added to the first half, and the one put before the second half below, prove that
    // the break fell between words.
    EXPECT_TRUE(sentence.startsWith(halves[0] + QLatin1Char(' '))) << halves[0].toStdString();
    EXPECT_TRUE(sentence.endsWith(QLatin1Char(' ') + halves[1])) << halves[1].toStdString();
    // The sentence has 61 characters. Breaking after "over" gives 30 and 30, and one word earlier
    // gives 25 and 35; one word beyond either neighbour of the middle differs by 18 or more and
    // fails.
    EXPECT_LT(std::abs(halves[0].size() - halves[1].size()), 12);
}

TEST(LyricLinePainter, LinesAreDrawnOnTheStageAndReadOverWhite) {
    struct Case {
        const char* name;
        QString text;
        int y;
        QColor background;
        // Whether the first glyph row must lie above the y asked for. The 5000 characters also
        // take two lines, but shrunk ones that fit below 250.
        bool movesUp;
    };
    const Case cases[] = {
        {"a short line over black", QStringLiteral("国国国国"), 250, Qt::black, false},
        {"a short white line over white", QStringLiteral("国国国国"), 250, Qt::white, false},
        {"a wrapped line at the bottom moves up", QString(30, QChar(0x56FD)), 250, Qt::black, true},
        {"5000 characters, smaller", QString(5000, QChar(0x56FD)), 250, Qt::black, false},
    };
    const QColor text(255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(c.background);
        stage.show(c.text, 20, c.y, text);
        const QImage picture = stage.player.grab();
        const int width = stage.player.getVariable(QStringLiteral("tt2")).toInt();
        const QRect band(0, 0, 352, 288);
        if (c.background == Qt::white) {
            // White on white: the dark rim around the glyphs shows the line.
            const QRect box((352 - width) / 2, c.y, width, 28);
            // Text and background are both white, so dark pixels can only come from the rim. The
            // bound asks for more than two of them per column on average.
            EXPECT_GT(Count(picture, box, Qt::black, 100), width * 2);
            // The row scan below looks for white pixels and would count this background as glyphs.
            continue;
        }
        // Every glyph row lies on the stage, and a wrapped line has two rows of glyphs.
        int rows = 0, firstRow = -1, lastRow = -1;
        // Each pass tests a strip one pixel high. The tolerance of 120 also accepts the greyer
        // edge pixels of the glyphs, down to 135 in each channel.
        for (int y = 0; y < 288; ++y)
            if (Count(picture, QRect(0, y, 352, 1), text, 120) > 0) {
                ++rows;
                lastRow = y;
                if (firstRow < 0)
                    firstRow = y;
            }
        ASSERT_GT(rows, 5);
        EXPECT_GT(Count(picture, band, text, 120), 200);
        EXPECT_LT(lastRow, 288);
        EXPECT_EQ(firstRow < c.y, c.movesUp) << "first glyph row " << firstRow;
    }
}

TEST(LyricLinePainter, KaraokeSweepsTheHighlightOverTheSungPart) {
    Stage stage;
    const QColor white(255, 255, 255), red(255, 0, 0);
    // Eight equal characters make the sung share simply the count over 8: 2 gives 0.25 and 4.5
    // gives 0.5625.
    const QString line = QStringLiteral("国国国国国国国国");
    stage.show(line, 24, 100, white);
    // Taken before the highlight colour is set, as the reference for the cases that must show no
    // sweep.
    const QImage plain = stage.player.grab();
    const int width = stage.player.getVariable(QStringLiteral("tt2")).toInt();
    const int left = (352 - width) / 2;
    stage.player.setVariable(QStringLiteral("LRC_gaoliang"), QString::number(0xFF0000));
    struct Case {
        const char* sung;
        double redShare; // of the line, from the left
    };
    const Case cases[] = {{"0", 0}, {"2", 0.25}, {"4.5", 0.5625}, {"8", 1}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sung);
        stage.player.setVariable(QStringLiteral("LRC_jindu"), QString::fromLatin1(c.sung));
        const QImage picture = stage.player.grab();
        if (c.redShare == 0) {
            EXPECT_EQ(picture, plain); // no sweep draws the line as without karaoke
            continue;
        }
        // With a width of 192 the line starts at 80, and 4.5 sung characters put the edge at 80 +
        // 108 = 188.
        const int split = left + int(width * c.redShare);
        // Two pixels on either side of the edge are left out, where the colours may mix. The strip
        // from 95 to 134 surrounds the line placed at y 100.
        EXPECT_GT(Count(picture, QRect(left, 95, split - left - 2, 40), red), 20);
        EXPECT_EQ(Count(picture, QRect(left, 95, split - left - 2, 40), white), 0);
        EXPECT_EQ(Count(picture, QRect(split + 2, 95, left + width - split, 40), red), 0);
        // With the whole line sung nothing is left to the right of the edge, so white cannot be
        // asked for there.
        if (c.redShare < 1) {
            EXPECT_GT(Count(picture, QRect(split + 2, 95, left + width - split, 40), white), 20);
        }
    }
}

} // namespace
} // namespace lumivex

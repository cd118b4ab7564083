// The DVD menu's pages and buttons, and when an album is too long for its disc.
#include "render/disc_author.h"
#include "render/disc_menu.h"

#include <QColor>
#include <QSet>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// Draws the menu for eight mixes of chapter count, TV standard and picture shape, then checks the
// pages' sizes, buttons, arrow links and highlight; a second test asks DiscTooLongText which
// albums fit their disc. Chapters get pictures of different colours, so the drawn page itself
// tells whose picture a button shows. The chapter targets are gathered page by page and compared
// at the end with the whole list.
struct MenuCase {
    int chapters;
    bool ntsc, wide;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in MenuCase's namespace;
// otherwise a failing case is printed as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.chapters << " chapters" << (c.ntsc ? " NTSC" : " PAL") << (c.wide ? " 16:9" : " 4:3");
}

// A chapter picture of one colour per chapter, so each thumbnail can be found by its colour.
QColor ChapterColour(int chapter) {
    // The closest hues among the 14 chapters used at most are 16 degrees apart: chapter 6 has 282
    // and chapter 14 has 298, about 61 steps of red, well beyond the 24 the check allows.
    return QColor::fromHsv((chapter * 47) % 360, 255, 230);
}

class DiscMenuPages : public ::testing::TestWithParam<MenuCase> {};

TEST_P(DiscMenuPages, EveryChapterHasOneButtonThatTheArrowsReachAndThatShowsItsTemplate) {
    const MenuCase c = GetParam();
    DiscMenuContent content;
    content.title = QStringLiteral("春天 & <Spring>");
    content.ntsc = c.ntsc;
    content.wide = c.wide;
    // Smaller than a menu page, so a page that simply took over the background's size would fail
    // the size check.
    QImage background(320, 240, QImage::Format_RGB32);
    background.fill(QColor(40, 40, 40));
    content.background = background;
    for (int i = 1; i <= c.chapters; ++i) {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(ChapterColour(i));
        // The first value is a hundred times the chapter number, so a button target copied from it
        // could not pass for the chapter's place in the list.
        content.chapters.append({i * 100, QStringLiteral("Template %1").arg(i), picture});
    }
    const int height = c.ntsc ? 480 : 576;
    const QList<DiscMenuPage> pages = DrawDiscMenu(content);
    // Six chapters go on a page, rounded up: 6 give 11 / 6 = 1 page, 7 give 2 and 14 give 3.
    ASSERT_EQ(pages.size(), std::max(1, (c.chapters + 5) / 6));

    QList<int> chapters;
    for (int n = 0; n < pages.size(); ++n) {
        const DiscMenuPage& page = pages[n];
        SCOPED_TRACE(n + 1);
        ASSERT_EQ(page.picture.size(), QSize(720, height));
        // These sizes must hold before going on, because the highlight is read below at
        // coordinates taken from the page size.
        ASSERT_EQ(page.highlight.size(), page.picture.size());
        ASSERT_EQ(page.select.size(), page.picture.size());

        QHash<QString, const DiscMenuButton*> byName;
        int playAll = 0, previous = 0, next = 0;
        for (const DiscMenuButton& b : page.buttons) {
            // Arrows name their destination, so two buttons with one name would make a link
            // ambiguous and overwrite each other in the lookup.
            EXPECT_FALSE(byName.contains(b.name)) << b.name.toStdString();
            byName[b.name] = &b;
            // Inside the area a television shows, both fields of each line.
            EXPECT_GE(b.rect.left(), 720 * 0.05);
            EXPECT_LE(b.rect.right(), 720 * 0.95);
            EXPECT_GE(b.rect.top(), height * 0.05);
            EXPECT_LE(b.rect.bottom(), height * 0.95);
            EXPECT_EQ(b.rect.top() % 2, 0);
            EXPECT_EQ((b.rect.bottom() + 1) % 2, 0);
            switch (b.action) {
            case DiscMenuButton::Action::PlayAll:
                ++playAll;
                break;
            case DiscMenuButton::Action::PreviousPage:
                ++previous;
                // Targets count pages from one while n counts from zero: on the second page n is
                // 1, the previous page is 1 and the next is 3.
                EXPECT_EQ(b.target, n);
                break;
            case DiscMenuButton::Action::NextPage:
                ++next;
                EXPECT_EQ(b.target, n + 2);
                break;
            case DiscMenuButton::Action::Chapter: {
                chapters << b.target;
                // The thumbnail inside the button shows its own chapter's picture.
                const QColor shown = page.picture.pixelColor(b.rect.center());
                const QColor wanted = ChapterColour(b.target);
                EXPECT_NEAR(shown.red(), wanted.red(), 24) << b.target;
                EXPECT_NEAR(shown.green(), wanted.green(), 24) << b.target;
                EXPECT_NEAR(shown.blue(), wanted.blue(), 24) << b.target;
                break;
            }
            }
        }
        EXPECT_EQ(playAll, 1);
        EXPECT_EQ(previous, n > 0 ? 1 : 0);
        EXPECT_EQ(next, n + 1 < pages.size() ? 1 : 0);
        for (int i = 0; i < page.buttons.size(); ++i)
            for (int j = i + 1; j < page.buttons.size(); ++j)
                EXPECT_FALSE(page.buttons[i].rect.intersects(page.buttons[j].rect))
                    << page.buttons[i].name.toStdString() << " " << page.buttons[j].name.toStdString();

        // Every arrow leads to a button of the page, and from the first every button is reached.
        QSet<QString> reached{page.buttons.first().name};
        QList<QString> queue{page.buttons.first().name};
        while (!queue.isEmpty()) {
            const DiscMenuButton* b = byName.value(queue.takeFirst());
            for (const QString& to : {b->up, b->down, b->left, b->right}) {
                // Must stop the test here: an unknown name in the queue would come back from the
                // lookup as a null pointer and be dereferenced.
                ASSERT_TRUE(byName.contains(to)) << b->name.toStdString() << " -> " << to.toStdString();
                if (!reached.contains(to)) {
                    // Marked when queued, not when visited, so arrows that lead round in a circle
                    // cannot queue a button twice and the walk ends.
                    reached.insert(to);
                    queue << to;
                }
            }
        }
        EXPECT_EQ(reached.size(), page.buttons.size());

        // The highlight shows one colour, only on the buttons' edges.
        QSet<QRgb> colours;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 720; ++x) {
                const QRgb px = page.highlight.pixel(x, y);
                if (qAlpha(px) == 0)
                    continue;
                // The value includes alpha, so a softened, half-transparent edge pixel would count
                // as a second colour.
                colours.insert(px);
                bool onButton = false;
                for (const DiscMenuButton& b : page.buttons)
                    onButton = onButton || b.rect.contains(x, y);
                ASSERT_TRUE(onButton) << x << "," << y;
            }
        EXPECT_EQ(colours.size(), 1);
    }
    QList<int> expected;
    for (int i = 1; i <= c.chapters; ++i)
        expected << i;
    // Comparing lists rather than sets also catches a chapter that appears twice or out of order.
    EXPECT_EQ(chapters, expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DiscMenuPages,
                         ::testing::Values(MenuCase{1, false, false}, MenuCase{3, true, false},
                                           MenuCase{5, false, false}, MenuCase{6, true, false},
                                           MenuCase{7, false, false}, MenuCase{14, true, false},
                                           MenuCase{4, false, true}, MenuCase{8, true, true}));

TEST(DiscCapacity, AnAlbumTooLongForItsDiscIsToldAndOneThatFitsIsNot) {
    struct Case {
        const char* format;
        double minutes;
        qint64 bytes; // -1: judged before the encoding
        bool fits;
    };
    // At 2324 bytes a sector, 79 minutes of VCD are 826,182,000 bytes and 81 minutes 847,098,000.
    // The 60-minute DVD rows differ in bytes alone, so there the size decides.
    const Case cases[] = {
        // VCD streams 75 sectors a second: the length alone decides, before and after.
        {"VCD", 79, -1, true},
        {"VCD", 81, -1, false},
        {"VCD", 79, qint64(79 * 60 * 75) * 2324, true},
        {"VCD", 81, qint64(81 * 60 * 75) * 2324, false},
        // SVCD and DVD vary: before the encoding only a plainly long album is refused.
        {"SVCD", 60, -1, true},
        {"SVCD", 60, 900000000, false},
        {"SVCD", 150, -1, false},
        {"DVD", 120, -1, true},
        {"DVD", 60, 4000000000, true},
        {"DVD", 60, 4800000000, false},
        {"DVD", 240, -1, false},
    };
    for (const Case& c : cases) {
        const QString text =
            DiscTooLongText(QString::fromLatin1(c.format), int(c.minutes * 60 * 25), c.bytes);
        EXPECT_EQ(text.isEmpty(), c.fits)
            << c.format << " " << c.minutes << " min, " << c.bytes << " bytes: " << text.toStdString();
        if (!c.fits) {
            // The QByteArray makes this a comparison of text; two plain char pointers would be
            // compared by address.
            EXPECT_TRUE(
                text.contains(QString::fromUtf8(c.format == QByteArray("DVD") ? "4.7 GB" : "80 分钟")))
                << text.toStdString();
        }
    }
}

} // namespace
} // namespace lumivex::test

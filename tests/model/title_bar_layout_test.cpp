/*
 * Lays out the title bar for several window sizes with two sets of picture sizes and checks the
 * rectangles against formulas in the window's width and height. The same formulas must hold for
 * both sets, so a position fixed to one set of pictures would fail.
 */
#include "model/title_bar_layout.h"

#include <gtest/gtest.h>

namespace lumivex {
namespace {

struct Case {
    int w, h;
    TitleBarPictureSizes sizes;
};

TEST(TitleBarLayout, FollowsTheLayoutRulesForEveryWindowSize) {
    const TitleBarPictureSizes skin{{40, 34}, {16, 34}, {112, 34}, {16, 4}, {32, 30}, {32, 30}, {32, 30}};
    // The last three pictures of skin are equally wide, which would hide a mix-up of their widths;
    // here they are 20, 24 and 28.
    const TitleBarPictureSizes odd{{25, 20}, {5, 20}, {60, 20}, {10, 7}, {20, 18}, {24, 18}, {28, 18}};
    const Case cases[] = {
        {586, 350, skin}, {899, 675, skin}, {608, 201, skin}, {400, 180, odd}, {815, 390, odd}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const TitleBarLayout l = LayoutTitleBar(c.w, c.h, c.sizes);
        EXPECT_EQ(l.Image1_qtjm, QRect(0, 0, c.sizes.left.width(), c.sizes.left.height()));
        EXPECT_EQ(l.Image2_qtjm.left(), c.sizes.left.width());
        EXPECT_EQ(l.Image2_qtjm.top(), 0);
        EXPECT_EQ(l.Image3_qtjm.left(), c.w - c.sizes.right.width());
        // QRect::right() is left + width - 1, hence the + 1 to reach the edge.
        EXPECT_EQ(l.Image2_qtjm.right() + 1, l.Image3_qtjm.left()); // middle reaches the right end
        EXPECT_EQ(l.Image3_qtjm.right() + 1, c.w);
        EXPECT_EQ(l.Image4_qtjm, QRect(0, c.sizes.left.height(), c.w, c.h - c.sizes.left.height()));
        EXPECT_EQ(l.Image5_qtjm, QRect(0, c.h - c.sizes.bottom.height(), c.w, c.sizes.bottom.height()));
        // In the 586 wide window both widths are 32, which puts the three buttons at 554, 586 - 64
        // - 6 = 516 and 586 - 64 - 43 = 479.
        const int w2 = c.sizes.minimise.width(), w3 = c.sizes.close.width();
        EXPECT_EQ(l.Image3_3_qtjm.left(), c.w - w3);
        EXPECT_EQ(l.Image3_2_qtjm.left(), c.w - w2 - w3 - 6);
        EXPECT_EQ(l.Image3_1_qtjm.left(), c.w - (w2 + w3) - 43);
        for (const QRect& r : {l.Image3_1_qtjm, l.Image3_2_qtjm, l.Image3_3_qtjm})
            EXPECT_EQ(r.top(), l.Image3_qtjm.top());
        EXPECT_EQ(l.Label_zhuye.topLeft(), l.Image3_1_qtjm.topLeft());
        EXPECT_EQ(l.Label_zuixiaohua.topLeft(), l.Image3_2_qtjm.topLeft());
        EXPECT_EQ(l.Label_guanbi.topLeft(), l.Image3_3_qtjm.topLeft());
        // It starts 13 above Image4 and is 50 taller, so it ends 37 below the window's bottom
        // edge.
        EXPECT_EQ(l.Label1_beijing, QRect(0, l.Image4_qtjm.top() - 13, c.w, l.Image4_qtjm.height() + 50));
    }
}

} // namespace
} // namespace lumivex

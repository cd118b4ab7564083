/*
 * Computes the rectangle of each title-bar piece from the window size and the natural picture
 * sizes. The top strip is placed first, and the body, buttons, hot areas and backing label are
 * derived from it.
 */
#include "model/title_bar_layout.h"

namespace lumivex {

TitleBarLayout LayoutTitleBar(int width, int height, const TitleBarPictureSizes& s) {
    TitleBarLayout l;
    l.Image1_qtjm = QRect(QPoint(0, 0), s.left);
    const int rightLeft = width - s.right.width();
    l.Image3_qtjm = QRect(QPoint(rightLeft, 0), s.right);
    // QRect::right() is left + width - 1, hence the + 1. For width 800 with end pictures 100 and
    // 150 wide, the middle runs from 100 for 550 pixels.
    const int middleLeft = l.Image1_qtjm.right() + 1;
    l.Image2_qtjm = QRect(middleLeft, 0, rightLeft - middleLeft, s.middle.height());

    const int titleHeight = s.left.height();
    const int bodyWidth = l.Image1_qtjm.width() + l.Image2_qtjm.width() + l.Image3_qtjm.width();
    l.Image4_qtjm = QRect(0, titleHeight, bodyWidth, height - titleHeight);
    l.Image5_qtjm = QRect(0, height - s.bottom.height(), bodyWidth, s.bottom.height());

    const int top = l.Image3_qtjm.top();
    l.Image3_3_qtjm = QRect(QPoint(width - s.close.width(), top), s.close);
    l.Image3_2_qtjm = QRect(QPoint(width - s.minimise.width() - s.close.width() - 6, top), s.minimise);
    l.Image3_1_qtjm = QRect(QPoint(width - (s.minimise.width() + s.close.width()) - 43, top), s.home);
    l.Label_zhuye = l.Image3_1_qtjm;
    l.Label_zuixiaohua = l.Image3_2_qtjm;
    l.Label_guanbi = l.Image3_3_qtjm;

    // Starting 13 above the body and 50 taller, it reaches 37 pixels below it.
    l.Label1_beijing = QRect(l.Image4_qtjm.left(), l.Image4_qtjm.top() - 13, l.Image4_qtjm.width(),
                             l.Image4_qtjm.height() + 50);
    return l;
}

} // namespace lumivex

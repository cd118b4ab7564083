#pragma once

#include <QRect>
#include <QSize>

namespace lumivex {

// Natural sizes of the title-strip pictures that the layout depends on.
struct TitleBarPictureSizes {
    QSize left;     // Image1_qtjm
    QSize middle;   // Image2_qtjm (its width is replaced)
    QSize right;    // Image3_qtjm
    QSize bottom;   // Image5_qtjm (its width is replaced)
    QSize home;     // Image3_1_qtjm
    QSize minimise; // Image3_2_qtjm
    QSize close;    // Image3_3_qtjm
};

// Where every piece of the standard title bar goes in a window of W x H.
struct TitleBarLayout {
    QRect Image1_qtjm, Image2_qtjm, Image3_qtjm, Image4_qtjm, Image5_qtjm;
    QRect Image3_1_qtjm, Image3_2_qtjm, Image3_3_qtjm;
    QRect Label_zhuye, Label_zuixiaohua, Label_guanbi; // hot areas over the hover pictures
    QRect Label1_beijing;                              // backing label of the windows that have one
};

TitleBarLayout LayoutTitleBar(int width, int height, const TitleBarPictureSizes& sizes);

} // namespace lumivex

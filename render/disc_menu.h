#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace lumivex {

// One chapter of a disc: where it starts in the album and what its menu button shows.
struct DiscChapter {
    int startFrame = 0; // album frame (0.04 s each)
    QString name;       // the template's name
    QImage picture;     // a frame of the template with the photos
};

// A button of a menu page; its name is the one spumux and dvdauthor know it by.
struct DiscMenuButton {
    enum class Action { PlayAll, Chapter, PreviousPage, NextPage };
    Action action = Action::PlayAll;
    int target = 0; // Chapter: 1-based chapter; PreviousPage / NextPage: 1-based page
    QString name;
    QRect rect;                    // in the stored picture (720 wide); top and bottom even
    QString up, down, left, right; // the button each arrow moves to (itself at an edge)
};

struct DiscMenuPage {
    QImage picture;   // the still shown: 720 x 576 (PAL) or 720 x 480 (NTSC), opaque
    QImage highlight; // the buttons' outlines while highlighted, transparent elsewhere
    QImage select;    // the same while chosen
    QList<DiscMenuButton> buttons;
};

struct DiscMenuContent {
    QString title;
    QImage background; // a frame of the album, shown dimmed behind everything
    QList<DiscChapter> chapters;
    bool ntsc = false;
    bool wide = false; // 16:9 display (anamorphic); 4:3 otherwise
};

inline constexpr int kDiscMenuChaptersPerPage = 6;

// The menu pages: the title, "播放全部" and one thumbnail button per chapter, six a page, with
// "上一页" / "下一页" when there are more. Drawn in square pixels and stored at the disc's 720
// columns, so it shows undistorted at 4:3 (or 16:9).
QList<DiscMenuPage> DrawDiscMenu(const DiscMenuContent& menu);

} // namespace lumivex

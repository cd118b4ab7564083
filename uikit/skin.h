#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QString>

namespace lumivex::skin {

// One dark look for every window; all pictures are drawn here, none are shipped as files.
inline const QColor kWindow{0x15, 0x19, 0x21};
inline const QColor kPanel{0x1e, 0x24, 0x2f};
inline const QColor kLine{0x2e, 0x36, 0x45};
inline const QColor kText{0xe8, 0xec, 0xf2};
inline const QColor kMuted{0x8a, 0x94, 0xa6};
inline const QColor kAccent{0x3b, 0x9c, 0xff};
inline const QColor kAccent2{0x8a, 0x5c, 0xff};

// "黑体" has no file on Linux; map it to the installed CJK face so no glyph is missing.
void InstallFontFallbacks();
QFont UiFont(int pixelSize, bool bold = false);
QString StyleSheet();
// File dialogs keep Qt's light layout: dark text on light ground, whatever the program's sheet says.
QString FileDialogStyleSheet();
QPalette FileDialogPalette();
// Qt's own texts (file dialogs' buttons, labels and warnings) in Chinese. Returns whether Qt's
// translation was found.
bool InstallQtTranslations();

// Main window pictures.
QPixmap MainBackground(); // 899 x 675: title area, frames of the lists and preview, menu column, photo strip
QPixmap HighlightBar();   // 168 x 32
enum class Glyph { Menu, Minimise, Close, Play, Stop, Template, Home };
QPixmap HoverPicture(QSize size, Glyph glyph); // hover state of a hot area
QPixmap IdlePicture(QSize size);               // preview area while nothing plays
QPixmap MenuBackdrop(QSize size);              // drop-down menu panel
QPixmap MenuSelection(QSize size);             // moving selection of the drop-down menu

// Title strip of the secondary windows.
struct TitleStripPictures {
    QPixmap Image1_qtjm, Image2_qtjm, Image3_qtjm, Image4_qtjm, Image5_qtjm;
    QPixmap Image3_1_qtjm, Image3_2_qtjm, Image3_3_qtjm;
};
TitleStripPictures MakeTitleStripPictures();

} // namespace lumivex::skin

/*
 * Paints the program's look in code instead of loading image files, and supplies its fonts, style
 * sheets, file dialog palette and Qt translation. Small helpers draw the shared parts (accent
 * gradient, glyphs, panels, section titles, logo), and the public functions compose them into
 * finished pixmaps. Nothing is cached: each call paints a new picture, so callers should keep the
 * result. Sizes and places are fixed pixel numbers, and widgets laid over these pictures have to
 * agree with them.
 */
#include "uikit/skin.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTranslator>

namespace lumivex::skin {

namespace {

// Height shared by the three title strip pieces and their vertical gradient, so that they join
// without a step.
constexpr int kTitleHeight = 34;

// A new QPixmap has undefined content. Filling it with transparent clears it and leaves the area
// around rounded shapes see-through.
QPixmap Blank(QSize size) {
    QPixmap p(size);
    p.fill(Qt::transparent);
    return p;
}

// Runs from left to right in the painter's coordinates, not relative to the shape being filled.
// The caller therefore passes the span the colours should cover, which may be wider than the
// shape; outside the span the end colours continue.
QLinearGradient AccentGradient(QRectF r) {
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, kAccent);
    g.setColorAt(1, kAccent2);
    return g;
}

// Draws one symbol centred in r, with line lengths scaled to the box and a pen that stays 2 pixels
// wide. The painter's state is saved and restored, so callers keep their own pen and brush.
void DrawGlyph(QPainter& p, QRectF r, Glyph glyph, QColor colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    // Half the symbol's basic extent, taken from the shorter side so that it fits boxes that
    // aren't square: a 32 by 30 box gives 30 * 0.22 = 6.6.
    const qreal s = std::min(r.width(), r.height()) * 0.22;
    switch (glyph) {
    case Glyph::Menu:
        // Three bars at 0.7 s above the centre, on it and 0.7 s below.
        for (int i = -1; i <= 1; ++i)
            p.drawLine(QPointF(c.x() - s, c.y() + i * s * 0.7), QPointF(c.x() + s, c.y() + i * s * 0.7));
        break;
    case Glyph::Minimise:
        p.drawLine(QPointF(c.x() - s, c.y() + s * 0.5), QPointF(c.x() + s, c.y() + s * 0.5));
        break;
    case Glyph::Close:
        p.drawLine(QPointF(c.x() - s * 0.8, c.y() - s * 0.8), QPointF(c.x() + s * 0.8, c.y() + s * 0.8));
        p.drawLine(QPointF(c.x() + s * 0.8, c.y() - s * 0.8), QPointF(c.x() - s * 0.8, c.y() + s * 0.8));
        break;
    case Glyph::Play: {
        QPainterPath tri;
        // The tip reaches further from the centre (1.2 s) than the base (0.8 s). This puts the
        // triangle's centre of mass only about 0.13 s left of the middle, so it doesn't look
        // shifted.
        tri.moveTo(c.x() - s * 0.8, c.y() - s * 1.1);
        tri.lineTo(c.x() + s * 1.2, c.y());
        tri.lineTo(c.x() - s * 0.8, c.y() + s * 1.1);
        tri.closeSubpath();
        p.setBrush(colour);
        p.drawPath(tri);
        break;
    }
    case Glyph::Stop:
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(c.x() - s * 0.9, c.y() - s * 0.9, s * 1.8, s * 1.8), 2, 2);
        break;
    case Glyph::Template:
        p.drawRoundedRect(QRectF(c.x() - s * 1.2, c.y() - s, s * 2.4, s * 2), 2, 2);
        p.drawLine(QPointF(c.x() - s * 1.2, c.y() - s * 0.3), QPointF(c.x() + s * 1.2, c.y() - s * 0.3));
        break;
    case Glyph::Home: {
        // Two open strokes in one path: the roof, then walls and floor from the second moveTo().
        // The brush stays empty, since a fill would close each stroke with an unwanted area.
        QPainterPath h;
        h.moveTo(c.x() - s, c.y());
        h.lineTo(c.x(), c.y() - s);
        h.lineTo(c.x() + s, c.y());
        h.moveTo(c.x() - s * 0.7, c.y() - s * 0.2);
        h.lineTo(c.x() - s * 0.7, c.y() + s);
        h.lineTo(c.x() + s * 0.7, c.y() + s);
        h.lineTo(c.x() + s * 0.7, c.y() - s * 0.2);
        p.drawPath(h);
        break;
    }
    }
    p.restore();
}

void DrawPanel(QPainter& p, QRectF r, QColor fill = kPanel) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLine, 1));
    p.setBrush(fill);
    // A 1 pixel pen is centred on its path, so the half pixel inset puts the border on whole
    // pixels and keeps it inside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.restore();
}

// `at` is the top left corner of the heading, not the text baseline. For (12, 50) the accent mark
// covers y 52 to 64 and the text starts at x 21 on baseline 63.
void DrawSectionTitle(QPainter& p, QPointF at, const QString& text) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(AccentGradient(QRectF(at.x(), at.y(), 3, 12)));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(at.x(), at.y() + 2, 3, 12), 1.5, 1.5);
    p.setPen(kMuted);
    p.setFont(UiFont(12, true));
    p.drawText(QPointF(at.x() + 9, at.y() + 13), text);
    p.restore();
}

void DrawLogo(QPainter& p, QRectF r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AccentGradient(r));
    p.drawRoundedRect(r, 6, 6);
    DrawGlyph(p, r, Glyph::Play, Qt::white);
    p.restore();
}

} // namespace

// Substitutes are consulted when the named family isn't installed, so UiFont() can ask for the
// same family on systems without it.
void InstallFontFallbacks() {
    QFont::insertSubstitutions(QStringLiteral("黑体"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")});
}

QFont UiFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("黑体"));
    // Pixels rather than points: the text has to fit fixed pixel layouts, and a point size would
    // change with the screen's DPI.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Dark theme for the common widgets. The QWidget rule gives text colour and font to whatever has
// no closer rule, and the later ones refine single classes and their subclasses. Zero sized
// add-line and sub-line parts remove the scroll bar arrows, and the slider handle's negative
// margin lets it stand out 6 pixels on both sides of its narrow groove.
QString StyleSheet() {
    return QStringLiteral(R"(
QWidget { color: #e8ecf2; font-family: "黑体"; font-size: 12px; }
QTreeWidget, QListWidget, QTextEdit, QPlainTextEdit {
  background: #11151c; border: 1px solid #2e3645; border-radius: 4px;
  selection-background-color: #3b9cff; selection-color: white; alternate-background-color: #161b24; }
QTreeWidget:disabled, QListWidget:disabled { color: #5d6677; }
QHeaderView { background: #232a36; }
QHeaderView::section { background: #232a36; color: #8a94a6; border: none;
  border-right: 1px solid #2e3645; padding: 2px 4px; }
QLineEdit, QComboBox { background: #11151c; border: 1px solid #2e3645; border-radius: 4px; padding: 2px 4px; }
QLineEdit:disabled, QComboBox:disabled { color: #5d6677; }
QComboBox QAbstractItemView { background: #11151c; border: 1px solid #2e3645;
  selection-background-color: #3b9cff; selection-color: white; }
QPushButton { background: #263041; border: 1px solid #35405a; border-radius: 4px; padding: 3px 10px; }
QPushButton:hover { background: #2f3d55; border-color: #3b9cff; }
QPushButton:pressed { background: #3b9cff; color: white; }
QPushButton:disabled { color: #5d6677; }
QCheckBox::indicator, QRadioButton::indicator { width: 14px; height: 14px; border: 1px solid #8a94a6;
  background: #11151c; }
QCheckBox::indicator { border-radius: 3px; }
QRadioButton::indicator { border-radius: 8px; }
QCheckBox::indicator:checked { background: #3b9cff; border-color: #cfe6ff; }
QRadioButton::indicator:checked { border-color: #cfe6ff; background: qradialgradient(cx:0.5, cy:0.5,
  radius:0.5, fx:0.5, fy:0.5, stop:0 #ffffff, stop:0.35 #ffffff, stop:0.45 #3b9cff, stop:1 #3b9cff); }
QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: #3b9cff; }
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: #3d4555; }
QRadioButton:checked { color: #8fd3ff; font-weight: bold; }
QToolTip { background: #232a36; color: #e8ecf2; border: 1px solid #3b9cff; padding: 3px; }
QScrollBar:vertical { background: #11151c; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: #35405a; border-radius: 4px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar:horizontal { background: #11151c; height: 10px; margin: 0; }
QScrollBar::handle:horizontal { background: #35405a; border-radius: 4px; min-width: 24px; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }
QSlider::groove:vertical { background: #11151c; border: 1px solid #2e3645; width: 6px; border-radius: 3px; }
QSlider::handle:vertical { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #3b9cff, stop:1 #8a5cff);
  height: 18px; margin: 0 -6px; border-radius: 9px; }
QProgressBar { background: #11151c; border: 1px solid #2e3645; border-radius: 4px; text-align: center; }
QProgressBar::chunk { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #3b9cff, stop:1 #8a5cff);
  border-radius: 3px; }
)");
}

// Light counterpart of StyleSheet(). Where both set the same property, a sheet set on a dialog
// wins over the application's, so colours, backgrounds and borders are spelled out again here;
// otherwise dark values would show through. Font family and size are left to the other sheet. Keep
// the colours in step with FileDialogPalette().
QString FileDialogStyleSheet() {
    return QStringLiteral(R"(
QWidget { color: #1a1f29; }
QAbstractItemView { background: #ffffff; color: #1a1f29; border: 1px solid #b8c2d3; border-radius: 0;
  selection-background-color: #2f7fd8; selection-color: #ffffff; alternate-background-color: #f3f6fa; }
QAbstractItemView:disabled { color: #545c69; }
QHeaderView::section { background: #e6ebf2; color: #1a1f29; border: none;
  border-right: 1px solid #c9d2e0; padding: 2px 4px; }
QLineEdit, QComboBox { background: #ffffff; color: #1a1f29; border: 1px solid #b8c2d3; border-radius: 3px;
  padding: 2px 4px; }
QLineEdit:disabled, QComboBox:disabled { color: #545c69; background: #eef1f5; }
QComboBox QAbstractItemView { background: #ffffff; color: #1a1f29; }
QPushButton { background: #e6ebf2; color: #1a1f29; border: 1px solid #b8c2d3; border-radius: 3px;
  padding: 3px 14px; }
QPushButton:hover { background: #d8e6f8; border-color: #2f7fd8; }
QPushButton:pressed { background: #2f7fd8; color: #ffffff; }
QPushButton:default { border-color: #2f7fd8; }
QPushButton:disabled { color: #545c69; }
QToolButton { background: transparent; border: 1px solid transparent; border-radius: 3px; }
QToolButton:hover { background: #d8e6f8; border-color: #b8c2d3; }
QScrollBar:vertical { background: #eef1f5; width: 12px; margin: 0; }
QScrollBar::handle:vertical { background: #b8c2d3; border-radius: 4px; min-height: 24px; }
QScrollBar:horizontal { background: #eef1f5; height: 12px; margin: 0; }
QScrollBar::handle:horizontal { background: #b8c2d3; border-radius: 4px; min-width: 24px; }
)");
}

// Covers what is painted from the palette instead of the style sheet, such as the window ground,
// which FileDialogStyleSheet() doesn't set. Roles not listed keep the values of the default
// palette.
QPalette FileDialogPalette() {
    QPalette p;
    const QColor text(0x1a, 0x1f, 0x29);
    const QColor ground(0xf4, 0xf6, 0xfa);
    // Both groups get the same colours, so the dialog doesn't change its look when it loses focus.
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, ground);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, Qt::white);
        p.setColor(g, QPalette::AlternateBase, QColor(0xf3, 0xf6, 0xfa));
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, QColor(0xe6, 0xeb, 0xf2));
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::Highlight, QColor(0x2f, 0x7f, 0xd8));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::PlaceholderText, QColor(0x54, 0x5c, 0x69));
    }
    // The loop above leaves the Disabled group alone, so it is filled separately with greyer text
    // and a duller field ground.
    const QColor disabled(0x6b, 0x74, 0x83);
    p.setColor(QPalette::Disabled, QPalette::Window, ground);
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0xee, 0xf1, 0xf5));
    for (const QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, disabled);
    return p;
}

// Makes Qt's own texts, such as standard button captions, Chinese. Returns whether the translation
// is in place. Only success is remembered: after a failed load the next call tries again. The
// application object must exist first, as it becomes the translator's owner.
bool InstallQtTranslations() {
    static bool installed = false;
    if (installed)
        return true;
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        installed = true;
        return true;
    }
    // installTranslator() was not reached, so nothing refers to the object and it can go at once
    // instead of living until the application ends.
    delete qt;
    return false;
}

// Paints the whole 899 by 675 ground of the main window, including resting glyphs and headings.
// These are mere pixels: the controls that react to the mouse are separate widgets, so moving
// something here means moving its widget too.
QPixmap MainBackground() {
    QPixmap pix(899, 675);
    pix.fill(kWindow);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);

    // Title area.
    QLinearGradient title(0, 0, 0, 44);
    title.setColorAt(0, QColor(0x22, 0x29, 0x36));
    title.setColorAt(1, QColor(0x1a, 0x1f, 0x29));
    p.fillRect(QRect(0, 0, 899, 44), title);
    p.fillRect(QRect(0, 43, 899, 1), kLine);
    // Painted after the title gradient, as the accent line covers its top two rows.
    p.fillRect(QRect(0, 0, 899, 2), AccentGradient(QRectF(0, 0, 899, 2)));
    DrawLogo(p, QRectF(12, 9, 26, 26));
    p.setPen(kText);
    p.setFont(UiFont(16, true));
    p.drawText(QPointF(48, 28), QStringLiteral("《Lumivex》"));
    p.setPen(kMuted);
    p.setFont(UiFont(12));
    p.drawText(QPointF(150, 27), QStringLiteral("电子相册制作"));
    DrawGlyph(p, QRectF(785, 9, 30, 26), Glyph::Menu, kMuted);
    DrawGlyph(p, QRectF(821, 9, 30, 26), Glyph::Minimise, kMuted);
    DrawGlyph(p, QRectF(857, 9, 30, 26), Glyph::Close, kMuted);

    // Left column: section titles and frames behind the summary lists.
    DrawSectionTitle(p, QPointF(12, 50), QStringLiteral("模板"));
    DrawSectionTitle(p, QPointF(12, 214), QStringLiteral("照片"));
    DrawSectionTitle(p, QPointF(12, 328), QStringLiteral("音乐"));
    DrawSectionTitle(p, QPointF(12, 432), QStringLiteral("歌词"));

    // Preview frame, time display and button bar.
    DrawPanel(p, QRectF(236, 46, 488, 488), QColor(0x10, 0x13, 0x19));
    p.fillRect(QRect(242, 52, 476, 389), Qt::black);
    DrawGlyph(p, QRectF(444, 467, 40, 40), Glyph::Play, kMuted);
    DrawGlyph(p, QRectF(488, 467, 40, 40), Glyph::Stop, kMuted);
    DrawGlyph(p, QRectF(672, 469, 40, 36), Glyph::Template, kMuted);

    // Right column menu.
    DrawPanel(p, QRectF(726, 46, 171, 488));
    p.setPen(kMuted);
    p.setFont(UiFont(11, true));
    p.drawText(QRectF(728, 188, 168, 30), Qt::AlignCenter, QStringLiteral("— 设置 —"));
    p.fillRect(QRect(744, 292, 136, 1), kLine);
    p.fillRect(QRect(744, 184, 136, 1), kLine);
    p.setFont(UiFont(11));
    p.drawText(QRectF(728, 478, 168, 50), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("照片 · 模板 · 音乐 · 歌词\n一键制作相册"));

    // Photo strip: empty boxes that the thumbnails cover.
    DrawPanel(p, QRectF(4, 540, 891, 131), QColor(0x19, 0x1e, 0x27));
    DrawSectionTitle(p, QPointF(12, 544), QStringLiteral("照片条"));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 13; ++col) {
            // Boxes repeat every 68 pixels across and 54 down, leaving gaps of 11 and 4. The last
            // column ends at 12 + 12 * 68 + 57 = 885 and the second row at 666, both inside the
            // panel drawn above.
            const QRectF box(12 + col * 68, 562 + row * 54, 57, 50);
            p.setPen(QPen(kLine, 1, Qt::DashLine));
            p.setBrush(QColor(0x12, 0x16, 0x1d));
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
    return pix;
}

QPixmap HighlightBar() {
    QPixmap pix = Blank(QSize(168, 32));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The gradient spans the full 168 pixels although the bar fills only x 6 to 162, so its ends
    // show slightly blended colours. The margin stays transparent.
    p.setBrush(AccentGradient(QRectF(0, 0, 168, 32)));
    p.drawRoundedRect(QRectF(6, 1, 156, 30), 6, 6);
    return pix;
}

// The lit version of a button: a coloured plate with the glyph in white. Close gets red, the
// player and template buttons the accent gradient, and the rest a faint white veil (alpha 40 of
// 255, about 16 percent) that lets the ground beneath show.
QPixmap HoverPicture(QSize size, Glyph glyph) {
    QPixmap pix = Blank(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // One pixel is left free on each side, which keeps the glyph centred in the picture: at 32 by
    // 30 its centre stays at (16, 15).
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    if (glyph == Glyph::Close)
        p.setBrush(QColor(0xe0, 0x43, 0x4f));
    else if (glyph == Glyph::Play || glyph == Glyph::Stop || glyph == Glyph::Template)
        p.setBrush(AccentGradient(r));
    else
        p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(r, 6, 6);
    DrawGlyph(p, r, glyph, Qt::white);
    return pix;
}

// Placeholder picture with logo, name and a hint. The pixmap needs no clearing first, because the
// gradient fill covers it completely; past its radius the gradient continues in the last colour.
QPixmap IdlePicture(QSize size) {
    QPixmap pix(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(size.width() / 2.0, size.height() * 0.42), size.width() * 0.7);
    g.setColorAt(0, QColor(0x24, 0x2c, 0x3c));
    g.setColorAt(1, QColor(0x0b, 0x0d, 0x12));
    p.fillRect(pix.rect(), g);
    // Logo and texts form one block around the middle. At 476 by 389 the logo starts at (202,
    // 128.5) and ends at y 200.5, the name starts at 214.5 and the hint at 248.5. The texts hang
    // on logo.bottom(), so they follow when the logo moves.
    const QRectF logo(size.width() / 2.0 - 36, size.height() / 2.0 - 66, 72, 72);
    p.setPen(Qt::NoPen);
    p.setBrush(AccentGradient(logo));
    p.drawRoundedRect(logo, 16, 16);
    DrawGlyph(p, logo, Glyph::Play, Qt::white);
    p.setPen(kText);
    p.setFont(UiFont(22, true));
    p.drawText(QRectF(0, logo.bottom() + 14, size.width(), 30), Qt::AlignCenter, QStringLiteral("Lumivex"));
    p.setPen(kMuted);
    p.setFont(UiFont(13));
    p.drawText(QRectF(0, logo.bottom() + 48, size.width(), 24), Qt::AlignCenter,
               QStringLiteral("导入模板和照片，点击播放预览相册"));
    return pix;
}

QPixmap MenuBackdrop(QSize size) {
    QPixmap pix = Blank(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc9, 0xd2, 0xe0), 1));
    p.setBrush(QColor(0xf2, 0xf5, 0xf9));
    // Half a pixel in and one pixel smaller keeps the 1 pixel outline sharp and within the pixmap.
    // The corners outside the curve remain transparent.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    return pix;
}

QPixmap MenuSelection(QSize size) {
    QPixmap pix = Blank(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AccentGradient(QRectF(QPointF(0, 0), size)));
    // The 2 pixel margin stays clear, so the ground beneath frames the selected entry.
    p.drawRoundedRect(QRectF(2, 2, size.width() - 4, size.height() - 4), 4, 4);
    return pix;
}

// Makes the pieces of the window title strip, the plain and accented edge pictures, and the hover
// pictures for the three strip buttons.
TitleStripPictures MakeTitleStripPictures() {
    TitleStripPictures t;
    QLinearGradient title(0, 0, 0, kTitleHeight);
    title.setColorAt(0, QColor(0x24, 0x2b, 0x38));
    title.setColorAt(1, QColor(0x1a, 0x1f, 0x29));

    // Paints one strip piece: the shared ground first, then the logo or the button glyphs on top
    // if asked for.
    auto strip = [&](int width, bool left, bool right) {
        QPixmap pix(width, kTitleHeight);
        pix.fill(kWindow);
        QPainter p(&pix);
        p.fillRect(pix.rect(), title);
        // The left piece starts the gradient at its own edge. The others start 400 pixels into a
        // 1200 pixel span, a third of the way, so the 16 pixel piece covers only 33.3 to 34.7
        // percent and looks almost even in colour, and the right piece begins at the same shade.
        p.fillRect(QRect(0, 0, width, 2), AccentGradient(QRectF(left ? 0 : -400, 0, 1200, 2)));
        p.fillRect(QRect(0, kTitleHeight - 1, width, 1), kLine);
        if (left)
            DrawLogo(p, QRectF(10, 7, 20, 20));
        if (right) {
            // Glyph boxes are measured from the right edge. At width 112 they start at x 80, 42
            // and 5, and they have the 32 by 30 size of the hover pictures below, so a hover
            // picture laid at the same place covers its glyph exactly.
            DrawGlyph(p, QRectF(width - 32, 0, 32, 30), Glyph::Close, kMuted);
            DrawGlyph(p, QRectF(width - 70, 0, 32, 30), Glyph::Minimise, kMuted);
            DrawGlyph(p, QRectF(width - 107, 0, 32, 30), Glyph::Home, kMuted);
        }
        return pix;
    };
    t.Image1_qtjm = strip(40, true, false);
    t.Image2_qtjm = strip(16, false, false);
    t.Image3_qtjm = strip(112, false, true);

    t.Image4_qtjm = QPixmap(16, 16);
    t.Image4_qtjm.fill(kWindow);
    t.Image5_qtjm = QPixmap(16, 4);
    {
        t.Image5_qtjm.fill(kWindow);
        // The inner block ends this painter as soon as the accent line is drawn, so the pixmap is
        // no longer being painted on when the pictures are returned.
        QPainter p(&t.Image5_qtjm);
        p.fillRect(QRect(0, 2, 16, 2), AccentGradient(QRectF(0, 0, 16, 2)));
    }
    t.Image3_1_qtjm = HoverPicture(QSize(32, 30), Glyph::Home);
    t.Image3_2_qtjm = HoverPicture(QSize(32, 30), Glyph::Minimise);
    t.Image3_3_qtjm = HoverPicture(QSize(32, 30), Glyph::Close);
    return t;
}

} // namespace lumivex::skin

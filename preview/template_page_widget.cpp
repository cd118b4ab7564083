/*
 * Builds a fixed panel of ten template positions with four buttons and shows in it the page its
 * caller supplies. The constructor creates all widgets once; showPage and showSelectionFrame
 * afterwards change only texts, pictures and visibility. Mouse presses on a position pass through
 * eventFilter and leave as signals with a position from 1 to 10, and the buttons are tied straight
 * to signals. The panel changes neither page nor selection by itself, so whoever receives a signal
 * has to call the show methods again. Thumbnails are cached, so turning pages back and forth does
 * not read the packages anew.
 */
#include "preview/template_page_widget.h"

#include "platform/first_frame.h"
#include "uikit/skin.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace lumivex {

namespace {
constexpr QSize kFrameSize(78, 57);
// Two pixels less than the frame each way: placed at (1, 1), the picture leaves the frame's 1
// pixel border uncovered.
constexpr QSize kPictureSize(76, 55);
constexpr int kEditHeight = 17;
// The first column ends at 3 + 78 = 81, which leaves 2 pixels before the second.
constexpr int kColumnLeft[2] = {3, 83};
constexpr int kRowTop = 6;
// A position takes 57 + 1 + 17 = 75 pixels for frame, gap and number field, so 5 remain before the
// next row.
constexpr int kRowStep = 80;

// The placeholder of a template thumbnail: a film frame with the template's number.
QPixmap PlaceholderPicture(const QString& number) {
    QPixmap pixmap(kPictureSize);
    pixmap.fill(skin::kPanel);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, kPictureSize.height());
    shade.setColorAt(0, skin::kAccent.darker(160));
    shade.setColorAt(1, skin::kAccent2.darker(220));
    p.fillRect(QRect(QPoint(0, 0), kPictureSize), shade);
    // Without a pen drawRect fills exactly the given size; an outline would make the holes a pixel
    // larger.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    // Film holes along both edges, 3 pixels in: x runs 4, 14 and so on to 74, where the picture's
    // right edge at 76 cuts the last one.
    for (int x = 4; x < kPictureSize.width(); x += 10) {
        p.drawRect(x, 3, 5, 4);
        p.drawRect(x, kPictureSize.height() - 7, 5, 4);
    }
    p.setPen(skin::kText);
    p.setFont(skin::UiFont(16, true));
    // Inset by 8 pixels at top and bottom, just clear of the holes, which end at 3 + 4 = 7.
    p.drawText(QRect(0, 8, kPictureSize.width(), kPictureSize.height() - 16), Qt::AlignCenter, number);
    return pixmap;
}
} // namespace

QPixmap TemplatePagePanel::Thumbnail(const PagePosition& p) {
    // Keyed by package and its time, so a package replaced under the same name is read again.
    const QFileInfo info(p.package);
    const QString key =
        p.package + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (const auto it = thumbnails_.constFind(key); it != thumbnails_.constEnd())
        return *it;
    // A null image, from an empty path or a clip that gives no frame, leaves the placeholder in
    // place. That result is cached as well, so such a package is not tried again on each page
    // change until its time changes.
    const QImage frame = p.package.isEmpty() ? QImage() : FirstVideoFrame(p.package, kPictureSize);
    QPixmap pixmap = PlaceholderPicture(p.number);
    if (!frame.isNull()) {
        // Black replaces the placeholder and shows as bars where the frame is smaller than the
        // picture: a 76 x 43 frame is drawn at y = (55 - 43) / 2 = 6.
        pixmap.fill(Qt::black);
        QPainter painter(&pixmap);
        painter.drawImage((kPictureSize.width() - frame.width()) / 2,
                          (kPictureSize.height() - frame.height()) / 2, frame);
    }
    thumbnails_.insert(key, pixmap);
    return pixmap;
}

const std::array<TemplatePagePanel::PositionNames, kPagePositions>& TemplatePagePanel::Names() {
    // The numbers do not follow the positions (the second frame is TiffProcessor12, the third
    // TiffProcessor6), so a name has to be taken from this table and cannot be built from the
    // index.
    static const std::array<PositionNames, kPagePositions> names{{
        {"TiffProcessor5", "Image3", "Shape1", "suiEdit1"},
        {"TiffProcessor12", "Image4", "Shape2", "suiEdit2"},
        {"TiffProcessor6", "Image5", "Shape3", "suiEdit3"},
        {"TiffProcessor7", "Image6", "Shape4", "suiEdit4"},
        {"TiffProcessor8", "Image7", "Shape5", "suiEdit5"},
        {"TiffProcessor9", "Image8", "Shape6", "suiEdit6"},
        {"TiffProcessor10", "Image9", "Shape7", "suiEdit7"},
        {"TiffProcessor11", "Image10", "Shape8", "suiEdit8"},
        {"TiffProcessor13", "Image11", "Shape9", "suiEdit9"},
        {"TiffProcessor14", "Image12", "Shape10", "suiEdit10"},
    }};
    return names;
}

TemplatePagePanel::TemplatePagePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel6"));
    setAccessibleName(QStringLiteral("模板页面"));
    // A QWidget subclass needs this attribute to paint a style sheet background. The selector
    // below names the panel itself, so its children do not take over the border.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Panel6 { background: %1; border: 1px solid %2; }")
                      .arg(skin::kWindow.name(), skin::kLine.name()));
    // Width is the second column's end, 83 + 78 = 161, plus the left margin of 3.
    resize(164, 465);

    for (int k = 0; k < kPagePositions; ++k) {
        const PositionNames& n = Names()[static_cast<size_t>(k)];
        // Positions fill row by row: k = 5 gives column 1 and row 2, that is (83, 6 + 2 * 80) =
        // (83, 166).
        const QPoint at(kColumnLeft[k % 2], kRowTop + (k / 2) * kRowStep);
        Position& pos = positions_[static_cast<size_t>(k)];
        const QString tip = QStringLiteral("单击选中模板,双击预览模板");

        // Qt's parent owns each widget, so the pointers in positions_ stay valid as long as the
        // panel and are not deleted by hand.
        pos.frame = new QFrame(this);
        pos.frame->setObjectName(QString::fromLatin1(n.frame));
        pos.frame->setGeometry(QRect(at, kFrameSize));
        pos.frame->setFrameShape(QFrame::Box);
        // The selector is built from the object name, so the name has to be set before this.
        pos.frame->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; background: %3; }")
                                     .arg(pos.frame->objectName(), skin::kLine.name(), skin::kPanel.name()));
        pos.frame->setAccessibleName(QStringLiteral("模板位置 %1").arg(k + 1));
        pos.frame->setToolTip(tip);
        // Only the frame is watched. The picture and the selection frame inside it let mouse
        // events through, so a press on either arrives here.
        pos.frame->installEventFilter(this);

        pos.picture = new QLabel(pos.frame);
        pos.picture->setObjectName(QString::fromLatin1(n.picture));
        pos.picture->setGeometry(QRect(QPoint(1, 1), kPictureSize));
        pos.picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        pos.picture->hide();

        // Drawn on top of the picture, so it stays visible.
        pos.shape = new QFrame(pos.frame);
        pos.shape->setObjectName(QString::fromLatin1(n.shape));
        pos.shape->setGeometry(QRect(QPoint(1, 1), kPictureSize));
        pos.shape->setStyleSheet(QStringLiteral("#%1 { border: 2px dotted %2; background: transparent; }")
                                     .arg(pos.shape->objectName(), QColor(255, 214, 0).name()));
        pos.shape->setAttribute(Qt::WA_TransparentForMouseEvents);
        pos.shape->hide();

        // A child of the panel rather than of the frame, so clicking the number field selects
        // nothing.
        pos.edit = new QLineEdit(QStringLiteral("moban  name"), this);
        pos.edit->setObjectName(QString::fromLatin1(n.edit));
        pos.edit->setReadOnly(true);
        pos.edit->setFocusPolicy(Qt::NoFocus);
        pos.edit->setAlignment(Qt::AlignCenter);
        pos.edit->setFont(skin::UiFont(10));
        pos.edit->setStyleSheet(
            QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; font-size: 10px; "
                           "padding: 0px; }")
                .arg(skin::kText.name(), skin::kWindow.name(), skin::kLine.name()));
        pos.edit->setGeometry(at.x(), at.y() + kFrameSize.height() + 1, kFrameSize.width(), kEditHeight);
        pos.edit->setAccessibleName(pos.edit->text());
    }

    struct Button {
        const char* name;
        const char* caption;
        int column, row;
        void (TemplatePagePanel::*signal)();
    };
    const Button buttons[] = {
        {"suiButton_shangye", "上页", 0, 0, &TemplatePagePanel::previousPage},
        {"suiButton_xiaye", "下页", 1, 0, &TemplatePagePanel::nextPage},
        {"suiButton_shanchu", "删除", 0, 1, &TemplatePagePanel::removeSelected},
        {"suiButton_quanshan", "全删", 1, 1, &TemplatePagePanel::removeAll},
    };
    // 6 + 5 * 80 + 2 = 408. The second button row starts 27 lower and ends at 435 + 24 = 459,
    // inside the panel's height of 465.
    const int top = kRowTop + 5 * kRowStep + 2;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAccessibleName(button->text());
        button->setGeometry(kColumnLeft[b.column], top + b.row * 27, kFrameSize.width(), 24);
        // Connects signal to signal; Qt drops the checked argument of clicked, which the panel's
        // signals do not take.
        connect(button, &QPushButton::clicked, this, b.signal);
    }
}

void TemplatePagePanel::showPage(const TemplatePage& page) {
    // Each position is rewritten, so nothing of the previous page stays readable: one without a
    // template gets the default text and a hidden picture.
    for (int k = 0; k < kPagePositions; ++k) {
        const PagePosition& p = page[static_cast<size_t>(k)];
        Position& pos = positions_[static_cast<size_t>(k)];
        pos.edit->setText(p.number);
        pos.edit->setAccessibleName(p.number);
        pos.picture->setVisible(p.shown);
        if (p.shown) {
            // Asked for only where a template is shown; the first view of a package reads its clip
            // here, before the method returns.
            pos.picture->setPixmap(Thumbnail(p));
            pos.picture->setAccessibleName(QStringLiteral("模板 %1").arg(p.number));
        }
    }
}

void TemplatePagePanel::showSelectionFrame(int slot) {
    for (int k = 0; k < kPagePositions; ++k)
        positions_[static_cast<size_t>(k)].shape->setVisible(k + 1 == slot);
}

bool TemplatePagePanel::selectionFrameVisible() const {
    for (const Position& pos : positions_)
        if (!pos.shape->isHidden())
            return true;
    return false;
}

bool TemplatePagePanel::eventFilter(QObject* watched, QEvent* event) {
    const bool click = event->type() == QEvent::MouseButtonPress;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (click || doubleClick) {
        // The cast is valid only because the event type was tested above.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (int k = 0; k < kPagePositions; ++k) {
            if (watched != positions_[static_cast<size_t>(k)].frame || mouse->button() != Qt::LeftButton)
                continue;
            // Qt delivers an ordinary press before the double-click event, so a receiver gets
            // thumbnailClicked first and then thumbnailDoubleClicked for the same position.
            if (doubleClick)
                Q_EMIT thumbnailDoubleClicked(k + 1);
            else
                Q_EMIT thumbnailClicked(k + 1);
            // Ends the handling of a left press here; other buttons and events go on to the base
            // class.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumivex

/*
 * Turns raw mouse events on a label into signals and accepts them, so they don't travel on to the
 * parent. It also builds plain picture labels that ignore the mouse.
 */
#include "uikit/hot_label_widget.h"

#include <QMouseEvent>

namespace lumivex {

HotLabel::HotLabel(QWidget* parent, const QString& name) : QLabel(parent) {
    setObjectName(name);
    // Without tracking, moves arrive only while a button is held, and hovering would stay silent.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

bool HotLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTipChange && text().isEmpty())
        setAccessibleName(toolTip());
    return QLabel::event(event);
}

void HotLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    Q_EMIT left();
}

void HotLabel::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMoved();
    event->accept(); // the window beneath must not treat it as a move over itself
}

void HotLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT pressed();
    event->accept();
}

void HotLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Qt keeps sending the mouse to the label where the press began, so a release dragged outside
    // arrives here too and must not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    event->accept();
}

QLabel* MakePicture(QWidget* parent, const QString& name, const QPixmap& pixmap, QRect geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->setScaledContents(true);
    label->setGeometry(geometry);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace lumivex

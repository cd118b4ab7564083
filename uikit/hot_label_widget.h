#pragma once

#include <QLabel>

namespace lumivex {

// A label that reports mouse moves over it and a release of the left button over it:
// the hot areas, menu entries and picture boxes of the skinned windows. A hot area without text
// (an icon drawn beneath) is named by its tooltip, so screen readers and tests find it.
class HotLabel : public QLabel {
    Q_OBJECT
  public:
    explicit HotLabel(QWidget* parent = nullptr, const QString& name = {});

  Q_SIGNALS:
    void mouseMoved();
    void pressed();
    void clicked(); // left button released over the label
    void left();    // the pointer went off the label

  protected:
    bool event(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A picture shown at a fixed place that lets the mouse pass to what lies beneath.
QLabel* MakePicture(QWidget* parent, const QString& name, const QPixmap& pixmap, QRect geometry);

} // namespace lumivex

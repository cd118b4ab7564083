#pragma once

#include "model/title_bar_layout.h"

#include <QWidget>

class QLabel;

namespace lumivex {

class HotLabel;
struct ShellContext;

// The standard title bar of every secondary window (panel `Panel1_qtjm`): title-strip pictures,
// body and bottom pictures, caption, home / minimise / close hot areas, dragging.
// It fills the whole window and lies beneath the window's own controls.
class TitleBarWidget : public QWidget {
    Q_OBJECT
  public:
    TitleBarWidget(QWidget* window, ShellContext& context, bool withBackingLabel = false);

    // Show work of the window: caption, pictures from the main window's store, layout.
    void prepare();
    // Copies the eight pictures (same object names) from a picture store.
    void copyPictures(const QWidget* store);
    void relayout();

    // Hover: hides the three hover pictures, then shows `shown` (if any).
    void showHover(QLabel* shown);

  Q_SIGNALS:
    void homeClicked();

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    ShellContext& context_;
    QWidget* window_;
    QLabel *image1_, *image2_, *image3_, *image4_, *image5_;
    QLabel *hoverHome_, *hoverMinimise_, *hoverClose_;
    QLabel* caption_;
    QLabel* backing_ = nullptr;
    HotLabel *home_, *minimise_, *close_;
};

} // namespace lumivex

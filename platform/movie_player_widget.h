#pragma once

#include <QWidget>

namespace lumivex {

class MoviePlayer;

// Shows a MoviePlayer in a window: the player follows the widget's size and the widget repaints
// on every frame change. The windows name their instances (xiao_guo_Flash, Yulan_Sh ...).
class MoviePlayerWidget : public QWidget {
    Q_OBJECT
  public:
    explicit MoviePlayerWidget(QWidget* parent = nullptr);
    MoviePlayer& player() { return *player_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    MoviePlayer* player_; // child QObject
};

} // namespace lumivex

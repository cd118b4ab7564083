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

    // Off (default): the player draws at the widget's size. On: the player draws at the movie's
    // own size, or the smallest whole multiple of it that covers the widget, and the picture is
    // scaled to the widget with smooth filtering, since rlottie samples scaled photo layers by
    // the nearest pixel.
    void setSmoothScaling(bool on);
    bool smoothScaling() const { return smooth_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QSize renderSize() const;
    void followMovie();

    MoviePlayer* player_; // child QObject
    bool smooth_ = false;
};

} // namespace lumivex

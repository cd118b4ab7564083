#include "platform/movie_player_widget.h"

#include "platform/movie_player.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace lumivex {

MoviePlayerWidget::MoviePlayerWidget(QWidget* parent) : QWidget(parent), player_(new MoviePlayer(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(player_, &MoviePlayer::pictureChanged, this, [this] {
        if (smooth_)
            followMovie();
        update();
    });
    player_->setSize(size());
}

QSize MoviePlayerWidget::sizeHint() const {
    return {MoviePlayer::kStageWidth, MoviePlayer::kStageHeight};
}

void MoviePlayerWidget::setSmoothScaling(bool on) {
    smooth_ = on;
    player_->setSize(renderSize());
    update();
}

QSize MoviePlayerWidget::renderSize() const {
    const QSize movie = player_->movieSize();
    if (!smooth_ || movie.isEmpty() || size().isEmpty())
        return size();
    const QSize fitted = movie.scaled(size(), Qt::KeepAspectRatio);
    // A stage more than twice as large as it is shown (a 1920 x 1080 one in the preview) is drawn
    // at the shown size, fitted whole and centred by the player: drawing four times the pixels
    // every frame would only be scaled away.
    if (2 * fitted.width() < movie.width())
        return size();
    const int k = std::max(1, int(std::ceil(double(fitted.width()) / movie.width() - 1e-9)));
    return movie * k;
}

void MoviePlayerWidget::followMovie() {
    // A newly loaded movie may have another size; setSize does nothing when it stays.
    player_->setSize(renderSize());
}

void MoviePlayerWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& picture = player_->currentImage();
    if (picture.size() == size()) {
        painter.drawImage(0, 0, picture);
        return;
    }
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, picture);
}

void MoviePlayerWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    player_->setSize(renderSize());
}

} // namespace lumivex

#include "platform/movie_player_widget.h"

#include "platform/movie_player.h"

#include <QPainter>
#include <QResizeEvent>

namespace lumivex {

MoviePlayerWidget::MoviePlayerWidget(QWidget* parent) : QWidget(parent), player_(new MoviePlayer(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(player_, &MoviePlayer::pictureChanged, this, qOverload<>(&QWidget::update));
    player_->setSize(size());
}

QSize MoviePlayerWidget::sizeHint() const {
    return {MoviePlayer::kStageWidth, MoviePlayer::kStageHeight};
}

void MoviePlayerWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, player_->currentImage());
}

void MoviePlayerWidget::resizeEvent(QResizeEvent* event) {
    player_->setSize(event->size());
    QWidget::resizeEvent(event);
}

} // namespace lumivex

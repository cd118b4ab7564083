/*
 * Plays a template package's clip through a borrowed player onto this video surface and polls the
 * player five times a second while it runs. A non-null player pointer marks the preview as active:
 * play() sets it after a successful open, and release() clears it along with the timer and the
 * package name.
 */
#include "preview/template_preview_widget.h"

#include "platform/music_player.h"

#include <QTimer>

namespace lumivex {

TemplatePreviewWidget::TemplatePreviewWidget(QWidget* parent)
    : QVideoWidget(parent), watch_(new QTimer(this)) {
    setObjectName(QStringLiteral("VideoWidget_moban"));
    setAccessibleName(QStringLiteral("模板预览"));
    setAspectRatioMode(Qt::KeepAspectRatio);
    watch_->setInterval(200);
    connect(watch_, &QTimer::timeout, this, &TemplatePreviewWidget::watch);
}

TemplatePreviewWidget::~TemplatePreviewWidget() {
    // The player outlives the windows; it must not keep drawing into a dead surface.
    if (player_ && player_->videoOutput() == this)
        player_->setVideoOutput(nullptr);
}

Result<void> TemplatePreviewWidget::play(MusicPlayer& player, const QString& package) {
    // Ends a running preview first, so that the old player gives up this surface and its file
    // before new ones are set.
    stop();
    player.setVideoOutput(this);
    player.setFileName(package);
    if (Result<void> opened = player.open(); !opened) {
        player.setVideoOutput(nullptr);
        player.setFileName(QString());
        return opened;
    }
    player_ = &player;
    package_ = package;
    player.play();
    watch_->start();
    return {};
}

void TemplatePreviewWidget::stop() {
    if (!player_)
        return;
    // Another file name means someone else has loaded the player since; its playback is then left
    // alone and just the surface is taken back.
    if (player_->fileName() == package_) {
        player_->stop();
        player_->close();
        player_->setFileName(QString());
    }
    release();
}

void TemplatePreviewWidget::release() {
    watch_->stop();
    if (player_->videoOutput() == this)
        player_->setVideoOutput(nullptr);
    player_ = nullptr;
    package_.clear();
}

void TemplatePreviewWidget::watch() {
    if (!player_)
        return;
    if (player_->fileName() != package_ || !player_->isOpen()) {
        // Released before the signal, so a slot that calls isActive() or play() finds an idle
        // widget.
        release();
        Q_EMIT ended();
        return;
    }
    // The clip is short: it starts over until the preview is stopped.
    if (!player_->isPlaying() && player_->position() >= player_->length())
        player_->play();
}

} // namespace lumivex

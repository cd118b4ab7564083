#pragma once

#include "model/error.h"

#include <QVideoWidget>

class QTimer;

namespace lumivex {

class MusicPlayer;

// The picture of the template preview: the package's leading preview clip, played with its sound
// by the program's one music player, shown on this surface inside Panel4. The clip starts over
// when it ends; the preview is over when stop() is called or when someone else loads another file
// into the player (ended() tells the owner then).
class TemplatePreviewWidget : public QVideoWidget {
    Q_OBJECT
  public:
    explicit TemplatePreviewWidget(QWidget* parent = nullptr);
    ~TemplatePreviewWidget() override;

    // Opens the package in the player and plays it on this surface; on failure the player's
    // reason.
    Result<void> play(MusicPlayer& player, const QString& package);
    // Stops the player (when it still holds the package), clears its file name and takes the
    // surface back.
    void stop();
    bool isActive() const { return player_ != nullptr; }
    QString package() const { return package_; }

  Q_SIGNALS:
    void ended();

  private:
    void watch();
    void release();

    MusicPlayer* player_ = nullptr;
    QString package_;
    QTimer* watch_;
};

} // namespace lumivex

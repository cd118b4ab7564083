#include "platform/music_player.h"

#include "platform/audio_length.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace lumivex {

struct MusicPlayer::Impl {
    QString fileName;
    QString openedFile;
    bool open = false;
    qint64 length = 0;
    bool playing = false;
    bool ended = false; // played to the end; the position reads as the length

    // Created on the first play(), so measuring songs needs no media backend.
    std::unique_ptr<QMediaPlayer> media;
    std::unique_ptr<QAudioOutput> output;
    QPointer<QObject> video;

    // Clock used when the media backend cannot play the file (missing decoder,
    // backend error): callers polling the position still see time pass.
    bool clockOnly = false;
    qint64 clockBase = 0;
    QElapsedTimer clock;

    void ensureMedia() {
        if (media)
            return;
        media = std::make_unique<QMediaPlayer>();
        output = std::make_unique<QAudioOutput>();
        media->setAudioOutput(output.get());
        if (video)
            media->setVideoOutput(video.data());
        QObject::connect(media.get(), &QMediaPlayer::errorOccurred,
                         [this](QMediaPlayer::Error, const QString&) { switchToClock(); });
        // At the end the song stops by itself and the position stays at its end.
        QObject::connect(media.get(), &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia && playing) {
                playing = false;
                ended = true;
            }
        });
    }

    void switchToClock() {
        if (clockOnly)
            return;
        clockBase = media ? media->position() : 0;
        clockOnly = true;
        if (playing)
            clock.start();
    }

    qint64 clockPosition() const { return clockBase + (playing && clock.isValid() ? clock.elapsed() : 0); }
};

MusicPlayer::MusicPlayer() : d(std::make_unique<Impl>()) {}

MusicPlayer::~MusicPlayer() {
    if (d->media)
        d->media->stop();
}

void MusicPlayer::setFileName(const QString& path) {
    d->fileName = path;
}
QString MusicPlayer::fileName() const {
    return d->fileName;
}

Result<void> MusicPlayer::open() {
    close();
    if (d->fileName.isEmpty())
        return Error{Error::Kind::Argument, {}, QStringLiteral("没有指定音乐文件。")};
    const Result<qint64> length = MeasureAudioLength(d->fileName);
    if (!length)
        return length.error();
    d->open = true;
    d->openedFile = d->fileName;
    d->length = *length;
    d->clockOnly = false;
    d->clockBase = 0;
    return {};
}

void MusicPlayer::close() {
    if (d->media) {
        d->media->stop();
        d->media->setSource(QUrl());
    }
    d->open = false;
    d->playing = false;
    d->ended = false;
    d->openedFile.clear();
    d->length = 0;
    d->clockOnly = false;
    d->clockBase = 0;
    d->clock.invalidate();
}

bool MusicPlayer::isOpen() const {
    return d->open;
}
qint64 MusicPlayer::length() const {
    return d->length;
}
bool MusicPlayer::isPlaying() const {
    return d->playing;
}

qint64 MusicPlayer::position() const {
    if (!d->open)
        return 0;
    qint64 pos = 0;
    if (d->ended)
        pos = d->length;
    else if (d->clockOnly)
        pos = d->clockPosition();
    else if (d->media)
        pos = d->media->position();
    return std::clamp<qint64>(pos, 0, d->length);
}

void MusicPlayer::play() {
    if (!d->open || d->playing)
        return;
    d->playing = true;
    if (d->ended) {
        d->ended = false;
        d->clockBase = 0;
        if (d->media)
            d->media->setPosition(0);
    }
    // Without a sound output the backend fails anyway, and reports it only when its threads get
    // to it (seconds on a busy machine, the position standing at 0 meanwhile): a song alone runs
    // on the clock from now on.
    if (!d->clockOnly && !d->video && QMediaDevices::audioOutputs().isEmpty())
        d->switchToClock();
    if (d->clockOnly) {
        d->clock.start();
        return;
    }
    d->ensureMedia();
    if (d->media->source().isEmpty())
        d->media->setSource(QUrl::fromLocalFile(d->openedFile));
    d->media->play();
}

void MusicPlayer::stop() {
    if (!d->playing)
        return;
    if (d->clockOnly)
        d->clockBase = d->clockPosition();
    else if (d->media)
        d->media->pause();
    d->playing = false;
    d->clock.invalidate();
}

void MusicPlayer::setVideoOutput(QObject* output) {
    d->video = output;
    if (d->media)
        d->media->setVideoOutput(output);
}

QObject* MusicPlayer::videoOutput() const {
    return d->video.data();
}

} // namespace lumivex

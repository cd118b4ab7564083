#pragma once

#include "model/error.h"

#include <QString>
#include <memory>

class QObject;

namespace lumivex {

// The program's one music player (its instance is called MediaPlayer1): opens
// a song, reports its length and playback position in milliseconds, plays and
// stops without blocking the caller. The length is measured when the file is
// opened (exact decoded length); playback goes through QMediaPlayer.
class MusicPlayer {
  public:
    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // The next open() opens this file; empty = no song loaded.
    void setFileName(const QString& path);
    QString fileName() const;

    // Opens the file (closing a file still open first) and measures it. The error's
    // detail is the message shown to the user.
    Result<void> open();
    // Releases the file; harmless when nothing is open.
    void close();
    bool isOpen() const;

    qint64 length() const;   // ms; 0 when nothing is open
    qint64 position() const; // ms, never past length()

    // Starts (or resumes) playback; it runs on its own. stop() halts it and
    // keeps the file open and the position where it was.
    void play();
    void stop();
    bool isPlaying() const;

    // Where the picture of a file with video goes: a QVideoSink or a video widget the caller
    // owns (nullptr = none, sound only). The player forgets an output that is destroyed.
    void setVideoOutput(QObject* output);
    QObject* videoOutput() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lumivex

#pragma once

#include <QSize>
#include <QString>

namespace lumivex {

class JobHost;
class MoviePlayer;
class MusicPlayer;
class Project;

// The album preview without its window: the checks before playing, the selected template's
// movie cut out and loaded with its fitted photos, song 0 and its lyric file, the clock and
// lyric ticks, the end of the movie and the stop. The main window adds the controls it hides,
// disables and places.
class AlbumPreview {
  public:
    // The preview area of the main window and the control size the "满屏" option gives a
    // 352 x 288 or 720 x 576 movie.
    static constexpr QSize kFrameSize{476, 389};
    static constexpr QSize kFullSize{476, 390};

    AlbumPreview(Project& project, MoviePlayer& movie, MusicPlayer& music, JobHost& host);

    // The checks before playing, in order: templates, photos, fitted slots. Shows the first
    // failing check's message (caption "播放") and returns false.
    bool CheckCanPlay();

    // The selected template's number (1-based), or 0 when the selection names no template.
    int SelectedTemplate() const;

    // The control size for a movie of `movieSize`: "满屏" gives a TV-sized movie the whole
    // frame; any other movie, or "居中", keeps its own size when it fits and is scaled down
    // to fit otherwise, keeping its proportions.
    static QSize ControlSize(QSize movieSize, bool fullScreen);

    // Play steps that need no window, in the order the main window calls them. Each returns
    // false after showing why (caption "播放"); the caller then runs the stop steps.
    bool CutMovie(int templateNumber);  // cut the template's movie into its folder
    void ClearMovie();                  // the blank movie, stopped
    bool StartMusic();                  // song 0 of the songs in use (kind "2")
    bool StartLyrics();                 // lyric 0 parsed; lyricsRunning() says whether to tick
    bool PlayMovie(int templateNumber); // the cut movie from its first frame, playing

    bool lyricsRunning() const { return lyricsRunning_; }

    // Tick of the clock: the time display text, and true when the movie has reached its end
    // (the frame TotalFrames - 2 or beyond, or a wrap to a lower frame).
    bool ClockTick();
    // Tick of the lyric line: the line of the song's current second, with its placement.
    void LyricTick();

    // Stop steps without the window: the idle time display, the song stopped and unloaded,
    // the playing flag cleared.
    void Stop();

    // "00:00     " + the total time of the first template (or "00:00" without templates).
    QString IdleTimeText() const;
    // The time display text (also kept in project.form1.Label_xianshishijian).
    QString timeText() const;

  private:
    void fail(const QString& text);

    Project& project_;
    MoviePlayer& movie_;
    MusicPlayer& music_;
    JobHost& host_;
    bool lyricsRunning_ = false;
    int lastFrame_ = -1;
    int playing_ = 0; // number of the template that plays, 0 when none
};

} // namespace lumivex

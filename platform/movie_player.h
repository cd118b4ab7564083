#pragma once

#include "model/error.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

namespace lumivex {

// A movie as a player loaded it (read, checked, pictures fitted), for other players to show
// without doing that again. Immutable; players on other threads may share it.
struct LoadedMovie;

// Frame-addressable player of Lottie JSON movies (rlottie) with a store of named string
// variables, standing in for the Flash control. It draws into QImages and owns no window;
// MoviePlayerWidget shows one on screen.
//
// The picture: the movie scaled to the player size keeping its aspect ratio, centred on black
// ("ShowAll"), with the lyric line on top. The lyric line is drawn from the variables LRC_geci,
// LRC_x, LRC_y (stage pixels), LRC_gecidaxiao (pixel size) and LRC_geciyanse (decimal 0xRRGGBB)
// in a 352 x 288 stage fitted to the player the same ShowAll way, so it lands in the same place
// on every movie; "tt2" is answered with the line's laid-out width in stage pixels. Karaoke: with
// LRC_jindu (characters of the line sung, a decimal that may have a fraction) and LRC_gaoliang
// (decimal 0xRRGGBB), the sung part is drawn in that highlight colour. A line too wide for the
// stage is wrapped to two lines and shrunk as needed (LyricLinePainter).
class MoviePlayer : public QObject {
    Q_OBJECT
  public:
    static constexpr int kStageWidth = 352;
    static constexpr int kStageHeight = 288;

    explicit MoviePlayer(QObject* parent = nullptr);
    ~MoviePlayer() override;

    // Loads a movie file (the program's movies end in ".dll"); image assets are looked up
    // relative to the file's folder and read afresh on every call, and resampled for the size and
    // place the player has then (so set those first; later changes draw them scaled). On failure the player
    // holds no movie, shows black, and the error says why (Read: the file cannot be read; Format: it
    // is no movie the player takes). Variables are cleared either way, as a newly loaded movie starts
    // with none.
    Result<void> setMovie(const QString& path);
    // The same from bytes already in memory; assets relative to resourceFolder.
    Result<void> setMovieData(const QByteArray& json, const QString& resourceFolder);
    // Shows a movie another player loaded, from its prepared data. The players showing one load
    // this way draw their trees from one animation of it (the library decodes a movie's pictures
    // for every animation it builds), taking turns for a moment per frame; a player builds its
    // own only for a frame the library draws. Null clears (an Argument error).
    Result<void> setMovie(std::shared_ptr<const LoadedMovie> loaded);
    // The current movie for setMovie(shared_ptr); null without one.
    std::shared_ptr<const LoadedMovie> loadedMovie() const;
    // Whether later loads are kept for sharing: off by default, as kept movies hold their
    // pictures in memory until releaseSharedMovies(). A shared load's animation is built by the
    // loading player, which draws from it as the players sharing it do.
    void setShareLoads(bool share);
    // Lets go of what drawing holds (the picture, the library's animation of the movie with its
    // decoded pictures) while other players draw this movie; the next picture asked for builds
    // them again.
    void releaseDrawing();
    // Lets go of every movie kept for sharing; players still showing one keep it.
    static void releaseSharedMovies();

    QString movie() const;
    bool hasMovie() const;

    // Own timer at the movie's frame rate, looping at the end.
    void play();
    void stop();
    bool isPlaying() const;

    // 0-based; values past the end show the last frame, negative ones the first.
    void setFrameNum(int frame);
    int frameNum() const;
    int totalFrames() const;  // 0 without a movie
    double frameRate() const; // 25 without a movie
    QSize movieSize() const;  // the movie's own stage size

    void setSize(const QSize& size);
    QSize size() const;
    // How many times larger than it is shown the picture is drawn (the encoder filters it down):
    // the movie's pictures are resampled at load for the size they are shown at. 1 by default.
    void setSupersampling(int factor);
    // Where the movie goes in the picture, stretched to fill that rectangle, with the lyric stage
    // fitted to the movie's own shape and stretched the same way (black around it). An empty
    // rectangle, the default, shows all of the movie centred at its own aspect ratio.
    void setMovieRect(const QRect& rect);
    QRect movieRect() const;

    // How frames are drawn: from rlottie's render tree with QPainter and our own fills (the
    // default: faster, and within 40 dB PSNR of rlottie's own picture on every frame of the sample
    // templates), or by rlottie itself. LUMIVEX_MOVIE_DRAWING=rlottie makes rlottie the default for
    // new players. With the tree drawing, a movie holding what it does not draw as rlottie does is
    // drawn by rlottie on every frame, decided at load (MovieTreePainter::movieSupported); a frame
    // beyond the tree drawing's work bound still goes to rlottie alone, and the log says so.
    enum class Drawing { Library, Tree };
    void setDrawing(Drawing drawing);
    Drawing drawing() const;
    // Whether the current movie's frames are drawn from its tree.
    bool drawsTree() const;

    void setVariable(const QString& name, const QString& value);
    QString getVariable(const QString& name) const;
    QHash<QString, QString> variables() const;

    // The current picture at the player size. The reference stays valid until the next change
    // of the player; it is what drawTo and grab copy, so callers that only read may use it
    // directly without any copy.
    const QImage& currentImage();
    // Writes the current picture into target (resized to the player size if needed; the same
    // size and ARGB32_Premultiplied format reuse target's memory).
    void drawTo(QImage& target);
    QImage grab();
    // Why the current picture is black instead of the frame (a movie asking for more memory than
    // there is); empty when it was drawn.
    QString drawingFailure() const;

  Q_SIGNALS:
    void frameChanged(int frame);
    // Anything that changes the picture: frame, movie, size or lyric variables.
    void pictureChanged();

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lumivex

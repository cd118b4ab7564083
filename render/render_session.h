#pragma once

#include "model/error.h"
#include "platform/mcl.h"
#include "platform/mcl_presets.h"
#include "platform/movie_player.h"
#include "render/frame_drawers.h"
#include "render/progress_log.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>

namespace lumivex {

class Project;
class JobHost;

// The state of one render: what the render window keeps in its hidden controls and
// globals, the off-screen render control, the conversion handles and the log. The
// frame source, audio source, lyric overlay and conversion run work on it.
struct RenderSession {
    RenderSession(Project& project, JobHost& host, RenderLogSink* sink);

    Project& project;
    JobHost& host;
    ProgressLog lstProgress;
    MoviePlayer ShockwaveFlash1; // the render control

    QString Edit6;                               // output format word
    QString Edit2;                               // length mode letter "m" / "y"
    QString Edit1 = QStringLiteral("-1");        // template frame counter
    QString Edit5 = QStringLiteral("-1");        // album frame counter
    QString Edit7 = QStringLiteral("-1");        // song frame counter
    QString Edit8 = QStringLiteral("0");         // song index
    QString LRC_text;                            // lyric clock text
    qint64 songStartMs = 0;                      // album time at which the current song starts
    QString edVideoOut, edAudioOut;              // output path
    QStringList ListBox1;                        // frame file list
    QStringList ListBox2;                        // audio file list
    int currentTemplate = 1;                     // 1-based template whose movie is loaded
    QImage framePicture;                         // the captured picture of the next output frame
    std::shared_future<MclPicture> framePending; // or the same still being drawn by a worker
    MclFrameTarget frameTarget; // the conversion's frame, which workers convert their pictures into
    quint64 movieLoad = 0;      // counts the movies loaded into the render control
    int drawThreads = 0;        // workers drawing ahead; 0 draws on this thread
    std::unique_ptr<FrameDrawers> drawers; // while the conversion runs, with drawThreads > 0

    // The conversion's output settings and frame: every template is drawn into that frame (at
    // its size, or twice it at high quality for the disc formats and AVI), fitted whole and
    // centred, never captured small and scaled up.
    MclOutputFormat output;
    MclSize outputFrame;

    // The album entries at which each loaded template's frames begin (template 1 at 0).
    QList<int> templateStarts{0};
    bool discImage = false; // a disc image follows the album (VCD, SVCD, DVD)
    QString discTitle;      // its menu's title; empty: the first template's name

    bool timer1Enabled = false; // auto-stop armed
    bool stopRequested = false; // the stop button was pressed
    bool stopped = false;       // a stop request ended the conversion
    bool closeRequested = false;

    MclHandlePtr conversion; // while the conversion runs
    MclListPtr videoList;
    MclListPtr audioList;
    std::int64_t totalFrames = 0;
    std::int64_t totalSamples = 0;
    std::int64_t framesWritten = 0; // entries the conversion reported done
    bool outputEnded = false;       // the conversion ended the file (its index written)

    // The first error of the run (library or our own); none while the run goes well.
    std::optional<Error> error;

    QString frameFile() const;
    void log(const QString& line);
    // Records an error of our own: logged, remembered, and the conversion is ended.
    void fail(Error e);
    // The pending-messages point: the host gets its turn, then the auto-stop tick and
    // the stop button are served.
    void processEvents();
    // Ends a running conversion; nothing before the conversion exists.
    void abort();
    bool lyricsInUse() const;
};

} // namespace lumivex

#pragma once

#include "model/error.h"

#include <QString>
#include <memory>
#include <optional>

namespace lumivex {

class Project;
class JobHost;
class RenderLogSink;
struct RenderSession;

// One render of the project into a video file, as the render window runs it: the job
// preparation (template 1 loaded, frame count, frame and audio lists, first lyric, first
// capture) and the conversion run. Progress goes to the host (range 0..N, one step per
// frame); log lines to the sink. The render entry's checks come before (render_checks.h).
class RenderJob {
  public:
    RenderJob(Project& project, JobHost& host, RenderLogSink* sink = nullptr);
    ~RenderJob();

    // What the run made, also when it failed (how far it got, the unfinished file kept), so a
    // struct with its failure as an Error rather than a Result<T>.
    struct Result {
        QString outputPath;         // the album file: the chosen name + the format's extension
        int frames = 0;             // N, the frame file list's length
        int framesWritten = 0;      // frames the file really holds
        bool stopped = false;       // the stop button (or a signal) ended the run before the last frame
        QString partialPath;        // an unfinished file kept under its own name, or empty
        std::optional<Error> error; // why no finished album was made; none when it was
        // The disc image asked for with setDiscImage: where it is (NAME.iso, or NAME.cue beside
        // NAME.bin), or why there is none (the album itself stays finished).
        QString discPath;
        bool discStopped = false;
        std::optional<Error> discError;
        bool ok() const { return !error; }
        QString detail() const { return error ? error->detail : QString(); }
    };

    // Prepares and runs the job for a format word ("VCD", "SVCD", "DVD", "MP4", "AVI") and the
    // name chosen for the output. `lines` (720 or 1080) chooses the MP4 size; 0 follows the
    // quality setting. Returns when the conversion has ended. The run holds the
    // data root lock (HoldDataRoot), refuses a name without a file part, an output that is one
    // of its inputs (InputAtOutputPath) and frames the format cannot make (RenderSizeProblem),
    // asks whether to go on when the album is longer than its disc or the disk has too little
    // room for it (a "no" is a stop before the start), and writes to an unfinished name beside
    // the output that takes the output's place only when every frame was written. An unfinished
    // file is kept only when it plays (after a full disk, its end written in the space kept).
    Result run(const QString& formatWord, const QString& chosenName, int lines = 0);

    // After a finished VCD, SVCD or DVD album, makes its disc image too (disc_author.h), with
    // a chapter at the start of each template and, on a DVD, a menu titled `title` (empty: the
    // first template's name).
    void setDiscImage(bool enabled, const QString& title = {});

    // The stop button: ends the running conversion (served at the next pending-messages
    // point, i.e. from the host's yield()).
    void requestStop();
    // Threads that draw frames ahead while the encoder works (default: one per core but the
    // encoder's, at least one); 0 draws every frame on the calling thread. The output is the
    // same either way.
    void setDrawThreads(int threads);
    // True once the auto-stop or the stop button asked the window to close.
    bool closeRequested() const;

    // The job state, for the window and for tests.
    const RenderSession& session() const { return *session_; }

  private:
    std::unique_ptr<RenderSession> session_;
};

// The album's frame count: the template lengths, or the selected songs' exact lengths at
// 25 frames a second.
int AlbumFrameCount(const Project& project);

} // namespace lumivex

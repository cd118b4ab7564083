#pragma once

#include "platform/mcl.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <future>
#include <memory>

namespace lumivex {

struct LoadedMovie;

// What one output frame shows: everything the render control's picture depends on.
struct FrameOrder {
    std::shared_ptr<const LoadedMovie> movie; // the render control's, shared with every worker
    quint64 movieLoad = 0;                    // changes whenever the render control loads a movie
    QSize size;
    QRect movieRect;
    int frame = 0;
    QHash<QString, QString> variables;
    // When valid, the worker hands the picture over converted into this frame (MclPicture).
    MclFrameTarget target;
};

// Draws frames ahead on worker threads, each with a movie player of its own showing the render
// control's loaded movie (read, checked and its pictures fitted once), so that drawing uses the cores the
// encoder leaves. Orders are dealt out in turn and every worker draws its
// orders in order, so a frame's picture never depends on the number of workers. The caller
// bounds how far ahead it runs (the encoder's queue does).
class FrameDrawers {
  public:
    explicit FrameDrawers(int workers);
    ~FrameDrawers(); // draws what was ordered, then ends the workers
    FrameDrawers(const FrameDrawers&) = delete;
    FrameDrawers& operator=(const FrameDrawers&) = delete;

    std::shared_future<MclPicture> draw(FrameOrder order);

  private:
    struct Worker;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::size_t next_ = 0;
};

} // namespace lumivex

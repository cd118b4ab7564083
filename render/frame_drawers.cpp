#include "render/frame_drawers.h"

#include "platform/mcl_frame_convert.h"
#include "platform/movie_player.h"

#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace lumivex {

// Workers run on Qt's global thread pool, not threads of their own: QPainter splits a large fill
// over that pool unless it runs on one of the pool's threads, and with the cores already drawing
// and encoding frames, the split costs more in hand-overs than it gains. The pool grows by the
// workers while they live, so that its other users still find threads.
struct FrameDrawers::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<FrameOrder, std::promise<MclPicture>>> orders;
    bool ending = false;
    std::promise<void> ended;

    Worker() {
        QThreadPool::globalInstance()->start([this] {
            run();
            ended.set_value();
        });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            ending = true;
        }
        changed.notify_all();
        ended.get_future().wait();
    }

    void run() {
        // Created on this thread: the player belongs to it.
        MoviePlayer player;
        MclFrameConverter converter;
        quint64 loaded = 0;
        for (;;) {
            std::pair<FrameOrder, std::promise<MclPicture>> job;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return ending || !orders.empty(); });
                if (orders.empty())
                    return;
                job = std::move(orders.front());
                orders.pop_front();
            }
            FrameOrder& order = job.first;
            try {
                player.setSize(order.size);
                player.setMovieRect(order.movieRect);
                if (loaded != order.movieLoad) {
                    // The load was checked when the main player made it.
                    static_cast<void>(player.setMovie(order.movie));
                    loaded = order.movieLoad;
                }
                for (auto it = order.variables.cbegin(); it != order.variables.cend(); ++it)
                    player.setVariable(it.key(), it.value());
                player.setFrameNum(order.frame);
                const QImage& picture = player.currentImage();
                if (const QString failure = player.drawingFailure(); !failure.isEmpty())
                    throw std::runtime_error(
                        QStringLiteral("%1: %2").arg(player.movie(), failure).toStdString());
                // Converted here, the player keeps its picture and draws the next frame into the
                // same memory; handed over as drawn (no target), the picture is a shared copy and
                // the next frame goes into fresh memory.
                MclPicture converted = converter.convertForEncoder(picture, order.target);
                job.second.set_value(converted.isNull() ? MclPicture{picture} : std::move(converted));
            } catch (const std::exception&) {
                job.second.set_exception(std::current_exception()); // the encoder reports it
            } catch (...) {
                job.second.set_value(MclPicture()); // the encoder reports a picture that was not drawn
            }
        }
    }
};

FrameDrawers::FrameDrawers(int workers) {
    const int count = std::max(1, workers);
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(pool->maxThreadCount() + count);
    for (int i = 0; i < count; ++i)
        workers_.push_back(std::make_unique<Worker>());
}

FrameDrawers::~FrameDrawers() {
    const int count = static_cast<int>(workers_.size());
    workers_.clear();
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(pool->maxThreadCount() - count);
}

std::shared_future<MclPicture> FrameDrawers::draw(FrameOrder order) {
    Worker& w = *workers_[next_];
    next_ = (next_ + 1) % workers_.size();
    std::promise<MclPicture> promise;
    std::shared_future<MclPicture> picture = promise.get_future().share();
    {
        std::lock_guard lock(w.mutex);
        w.orders.emplace_back(std::move(order), std::move(promise));
    }
    w.changed.notify_one();
    return picture;
}

} // namespace lumivex

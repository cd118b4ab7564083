#include "platform/movie_player.h"

#include "model/integer_text.h"
#include "platform/loaded_movie.h"
#include "platform/lyric_line_painter.h"
#include "platform/movie_tree_painter.h"
#include "platform/stage_fit.h"
#include "platform/system_error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>
#include <optional>
#include <rlottie.h>
#include <rlottiecommon.h>
#include <vector>

namespace lumivex {

namespace {

const QString kLyricText = QStringLiteral("LRC_geci");
const QString kLyricX = QStringLiteral("LRC_x");
const QString kLyricY = QStringLiteral("LRC_y");
const QString kLyricSize = QStringLiteral("LRC_gecidaxiao");
const QString kLyricColour = QStringLiteral("LRC_geciyanse");
const QString kLyricWidth = QStringLiteral("tt2");
const QString kLyricHighlight = QStringLiteral("LRC_gaoliang");
const QString kLyricSung = QStringLiteral("LRC_jindu");
// A line keeps this far from both stage edges before it is wrapped (as the right alignment does).
constexpr int kLyricMargin = 5;

MoviePlayer::Drawing defaultDrawing() {
    static const MoviePlayer::Drawing drawing =
        qEnvironmentVariable("LUMIVEX_MOVIE_DRAWING") == QLatin1String("rlottie")
            ? MoviePlayer::Drawing::Library
            : MoviePlayer::Drawing::Tree;
    return drawing;
}

// Decimal text as the callers hand it over; "0x"/"$" hexadecimal is tolerated as well.
// Colours go up to 0xFFFFFFFF, so the range is 32 bits unsigned.
bool readInt(const QString& text, int& value) {
    const std::optional<qlonglong> v = ReadIntegerText(text);
    if (!v || *v > 0xFFFFFFFFLL || *v < -0xFFFFFFFFLL)
        return false;
    value = static_cast<int>(*v);
    return true;
}

} // namespace

namespace {
// Models kept for sharing; a render shares one movie at a time, the rest is slack.
constexpr size_t kSharedModels = 4;
} // namespace

struct MoviePlayer::Impl {
    explicit Impl(MoviePlayer* owner) : timer(owner) {}

    // Its own, built when needed: the tree of a sharing player comes from the load's animation.
    std::unique_ptr<rlottie::Animation> animation;
    // The library's own drawing of a movie with stand-ins (LoadedMovie::treeJson) needs the
    // pictures: an animation of the movie as written, built only for such frames.
    std::unique_ptr<rlottie::Animation> library;
    std::shared_ptr<const LoadedMovie> loaded;
    bool cached = false;  // animations are built with the library's model cache
    bool sharing = false; // trees come from the load's shared animation
    TreeCopy treeCopy;
    bool shareLoads = false;
    bool trimDue = false; // a load freed megabytes since releaseDrawing last trimmed
    bool trimmed = false; // releaseDrawing gave back what a load freed, once
    QString path;
    QString loadingPath; // the file setMovie is reading
    int total = 0;
    double rate = 25.0;
    QSize stage{MoviePlayer::kStageWidth, MoviePlayer::kStageHeight};
    int frame = 0;
    QSize size{MoviePlayer::kStageWidth, MoviePlayer::kStageHeight};
    QRect placed; // empty: ShowAll
    int supersampling = 1;
    Drawing drawing = defaultDrawing();
    MovieTreePainter treePainter;
    QHash<QString, QString> variables;
    QTimer timer;

    // The picture, rendered lazily and reused while the size stays.
    QImage picture;
    QImage scratch; // the movie's own area when it does not fill the picture
    // Pictures handed out (still shared with a caller, or back and free): a free one is drawn into
    // again instead of fresh memory, whose first writes fault every page in (a frame a picture).
    std::vector<QImage> handedOut;
    static constexpr size_t kHandedOutKept = 4;
    QImage freshPicture() {
        for (auto it = handedOut.begin(); it != handedOut.end(); ++it)
            if (it->isDetached() && it->size() == size &&
                it->format() == QImage::Format_ARGB32_Premultiplied) {
                QImage free = std::move(*it);
                handedOut.erase(it);
                return free;
            }
        return QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    bool dirty = true;
    QString failure;       // why the current picture could not be drawn
    bool fellBack = false; // a frame of this load was drawn by the library instead of its tree

    LyricLinePainter lyric;

    void clearMovie() {
        animation.reset();
        library.reset();
        loaded.reset();
        sharing = false;
        total = 0;
        rate = 25.0;
        stage = QSize(MoviePlayer::kStageWidth, MoviePlayer::kStageHeight);
        frame = 0;
        dirty = true;
    }

    // Builds the animation of a loaded movie; with `cache` the library keeps its parsed model
    // (pictures decoded) under the load's key, where later players of the same load find it,
    // if this build of the library has that cache.
    // With `share` the player draws the trees of the load's shared animation (built here by its
    // first player) and builds one of its own only for frames the library draws.
    Result<void> install(std::shared_ptr<const LoadedMovie> movie, bool cache, bool share = false) {
        std::unique_lock<std::mutex> sharedLock;
        std::unique_ptr<rlottie::Animation> built;
        rlottie::Animation* read = nullptr;
        if (share) {
            sharedLock = std::unique_lock(movie->shared->mutex);
            if (!movie->shared->animation)
                movie->shared->animation = movie->treeAnimation(cache);
            read = movie->shared->animation.get();
        } else {
            built = movie->treeAnimation(cache);
            read = built.get();
        }
        if (!read)
            return Error{Error::Kind::Format, {}, QStringLiteral("不是有效的动画(Lottie 数据无法读取)")};
        size_t w = 0, h = 0;
        read->size(w, h);
        const size_t frames = read->totalFrame();
        const double frameRate = read->frameRate();
        if (sharedLock)
            sharedLock.unlock();
        if (w == 0 || h == 0 || frames == 0 || !(frameRate > 0))
            return Error{Error::Kind::Format, {}, QStringLiteral("不是有效的动画(画面大小为 0 或没有帧)")};
        animation = std::move(built);
        cached = cache;
        sharing = share;
        treePainter.reset(movie->drawnPictures, movie->standIns);
        fellBack = false;
        loaded = std::move(movie);
        stage = QSize(static_cast<int>(w), static_cast<int>(h));
        total = static_cast<int>(std::min<size_t>(frames, static_cast<size_t>(INT32_MAX)));
        rate = frameRate;
        if (timer.isActive())
            timer.start(std::clamp(qRound(1000.0 / rate), 1, 10000));
        return {};
    }

    int intVariable(const QString& name, int fallback) const {
        int v = fallback;
        const auto it = variables.constFind(name);
        if (it != variables.constEnd() && readInt(*it, v))
            return v;
        return fallback;
    }

    // Lays the line out again after its text or size changed and answers "tt2".
    void layoutLyric() {
        const int width = lyric.layout(variables.value(kLyricText),
                                       intVariable(kLyricSize, LyricLinePainter::kDefaultPixelSize),
                                       MoviePlayer::kStageWidth, kLyricMargin);
        variables.insert(kLyricWidth, QString::number(width));
    }

    void drawLyric() {
        if (lyric.isEmpty())
            return;
        const QRectF stageRect = lyricStageRect();
        if (stageRect.isEmpty())
            return;
        const double sx = stageRect.width() / MoviePlayer::kStageWidth;
        const QSizeF scales(sx, placed.isEmpty() ? sx : stageRect.height() / MoviePlayer::kStageHeight);
        LyricLinePainter::Look look;
        look.at = QPoint(intVariable(kLyricX, 0), intVariable(kLyricY, 0));
        if (int colour = 0; readInt(variables.value(kLyricColour), colour))
            look.colour = colour;
        bool sweeping = false;
        look.sung = variables.value(kLyricSung).toDouble(&sweeping);
        if (int highlight = 0; sweeping && readInt(variables.value(kLyricHighlight), highlight))
            look.highlight = highlight;
        lyric.draw(picture, stageRect, scales, look);
    }

    // Shown pixels per stage pixel for a movie of that stage size at the current size and place,
    // the larger of the two directions where the place stretches it.
    double drawScale(const QSizeF& movieStage) const {
        if (movieStage.isEmpty())
            return 1.0;
        const double drawn = !placed.isEmpty() ? std::max(placed.width() / movieStage.width(),
                                                          placed.height() / movieStage.height())
                                               : ShowAllRect(movieStage, size).width() / movieStage.width();
        return drawn / supersampling;
    }

    // The lyric stage in picture pixels: fitted to the picture, or with a placed movie, fitted to
    // the movie's own shape and stretched with it.
    QRectF lyricStageRect() const {
        const QSizeF lyricStage(MoviePlayer::kStageWidth, MoviePlayer::kStageHeight);
        if (placed.isEmpty() || !loaded)
            return ShowAllRect(lyricStage, size);
        const QRectF inStage = ShowAllRect(lyricStage, stage);
        const double sx = placed.width() / double(stage.width());
        const double sy = placed.height() / double(stage.height());
        return {placed.left() + inStage.left() * sx, placed.top() + inStage.top() * sy, inStage.width() * sx,
                inStage.height() * sy};
    }

    void render() {
        if (!dirty && !picture.isNull())
            return;
        dirty = false;
        // A picture still shared with a caller gets other memory instead of a copy on write.
        if (!picture.isNull() && !picture.isDetached()) {
            if (handedOut.size() == kHandedOutKept)
                handedOut.erase(handedOut.begin());
            handedOut.push_back(std::move(picture));
            picture = freshPicture();
        } else if (picture.size() != size || picture.format() != QImage::Format_ARGB32_Premultiplied) {
            picture = freshPicture();
        }
        if (picture.isNull())
            return;
        // Centred with equal bars, to the pixel.
        const QRect movieRect = !loaded             ? QRect()
                                : !placed.isEmpty() ? placed.intersected(picture.rect())
                                                    : FitWhole(stage, size);
        failure.clear();
        try {
            draw(movieRect);
        } catch (const std::bad_alloc&) {
            // Out of memory on a movie beyond what its checks weighed: black, and the caller told.
            failure = QStringLiteral("第 %1 帧无法绘制：%2").arg(frame).arg(SystemErrorText(ENOMEM));
            qWarning("%s: %s", qPrintable(path.isEmpty() ? QStringLiteral("movie") : path),
                     qPrintable(failure));
            picture.fill(Qt::black);
        } catch (const std::exception& e) {
            failure = QStringLiteral("第 %1 帧无法绘制(%2)").arg(frame).arg(QString::fromLocal8Bit(e.what()));
            qWarning("%s: %s", qPrintable(path.isEmpty() ? QStringLiteral("movie") : path),
                     qPrintable(failure));
            picture.fill(Qt::black);
        }
    }

    void draw(const QRect& movieRect) {
        if (movieRect.isEmpty()) {
            picture.fill(Qt::black);
        } else if (drawTree(movieRect)) {
            FillBars(picture, movieRect);
        } else if (!libraryAnimation()) {
            picture.fill(Qt::black);
        } else {
            FillBars(picture, movieRect);
            // rlottie clears height x stride bytes from the surface start, so a sub-rectangle
            // of the picture cannot be a surface: a letterboxed movie renders into its own buffer.
            const bool whole = movieRect == picture.rect();
            if (!whole && scratch.size() != movieRect.size())
                scratch = QImage(movieRect.size(), QImage::Format_ARGB32_Premultiplied);
            QImage& canvas = whole ? picture : scratch;
            rlottie::Surface surface(
                reinterpret_cast<uint32_t*>(canvas.bits()), static_cast<size_t>(canvas.width()),
                static_cast<size_t>(canvas.height()), static_cast<size_t>(canvas.bytesPerLine()));
            libraryAnimation()->renderSync(static_cast<size_t>(frame), surface, false);
            makeOpaque(canvas, movieRect.topLeft());
        }
        drawLyric();
    }

    // The animation this player renders with itself, built again after releaseDrawing() or
    // first needed by a sharing player (the same load builds the same animation).
    rlottie::Animation* ownAnimation() {
        if (!animation && loaded) {
            animation = loaded->treeAnimation(cached);
            if (!sharing)
                treePainter.reset(loaded->drawnPictures, loaded->standIns);
        }
        return animation.get();
    }

    // The animation for the library's own drawing: the player's own, or with stand-ins one of
    // the movie as written.
    rlottie::Animation* libraryAnimation() {
        if (!loaded || !loaded->standIns)
            return ownAnimation();
        if (!library)
            library = loaded->animation(cached);
        return library.get();
    }

    // A frame of a movie drawn from its tree that the tree drawing cannot draw after all (beyond
    // its work bound, or holding what the movie's check did not foresee): the library draws it
    // and the rest of the load, so that the picture changes drawing once at most, and the log
    // says so. Going back to the tree would also cost the library its cache: one animation asked
    // for trees at the stage size and pictures at another draws every frame anew (seconds a frame
    // for a stroke of thousands of points).
    bool libraryFrame() {
        if (!fellBack) {
            fellBack = true;
            qWarning("%s: frame %d is drawn by rlottie, not from its tree (more work, or parts the tree "
                     "drawing does not draw)",
                     qPrintable(path.isEmpty() ? QStringLiteral("movie") : path), frame);
        }
        return false;
    }

    bool drawTree(const QRect& movieRect) {
        if (drawing != Drawing::Tree || fellBack)
            return false;
        if (!loaded->treeDrawable)
            return false;
        // At the stage's own size the tree needs no aspect ratio kept (the library keeps it for
        // trees but stretches in renderSync), and its size differs from the picture's, so a
        // fallback renderSync lays the frame out anew.
        const auto frameNo = static_cast<size_t>(frame);
        const auto w = static_cast<size_t>(stage.width()), h = static_cast<size_t>(stage.height());
        const LOTLayerNode* tree = nullptr;
        if (sharing) {
            // Another player renders the next frame's tree into the same animation meanwhile.
            std::lock_guard lock(loaded->shared->mutex);
            const LOTLayerNode* shared = loaded->shared->animation->renderTree(frameNo, w, h);
            if (!shared || !MovieTreePainter::treeSupported(*shared, QSizeF(stage)))
                return libraryFrame();
            tree = &treeCopy.copy(*shared);
        } else {
            rlottie::Animation* own = ownAnimation();
            tree = own ? own->renderTree(frameNo, w, h) : nullptr;
            if (!tree || !MovieTreePainter::treeSupported(*tree, QSizeF(stage)))
                return libraryFrame();
        }
        return treePainter.draw(*tree, QSizeF(stage), picture, movieRect) || libraryFrame();
    }

    // Premultiplied colour over black is the colour itself with full alpha. Writes the rendered
    // canvas into the picture at `at` (in place when the canvas is the picture).
    void makeOpaque(const QImage& canvas, QPoint at) {
        const int rows = canvas.height();
        const int columns = canvas.width();
        const bool inPlace = &canvas == &picture;
        for (int y = 0; y < rows; ++y) {
            auto* to = reinterpret_cast<uint32_t*>(picture.scanLine(y + at.y())) + at.x();
            if (inPlace) {
                // Two pixels at a time (memcpy keeps it legal for rows not 8-byte aligned).
                const int pairs = columns / 2;
                for (int x = 0; x < pairs; ++x) {
                    uint64_t two;
                    std::memcpy(&two, to + 2 * x, sizeof two);
                    two |= 0xFF000000FF000000ull;
                    std::memcpy(to + 2 * x, &two, sizeof two);
                }
                if (columns % 2)
                    to[columns - 1] |= 0xFF000000u;
            } else {
                const uint32_t* __restrict from = reinterpret_cast<const uint32_t*>(canvas.constScanLine(y));
                uint32_t* __restrict out = to;
                for (int x = 0; x < columns; ++x)
                    out[x] = from[x] | 0xFF000000u;
            }
        }
    }
};

MoviePlayer::MoviePlayer(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this)) {
    d->timer.setTimerType(Qt::PreciseTimer);
    connect(&d->timer, &QTimer::timeout, this, [this] {
        if (d->total <= 0)
            return;
        d->frame = (d->frame + 1) % d->total;
        d->dirty = true;
        Q_EMIT frameChanged(d->frame);
        Q_EMIT pictureChanged();
    });
    d->layoutLyric();
}

MoviePlayer::~MoviePlayer() = default;

Result<void> MoviePlayer::setMovie(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->variables.clear();
        d->layoutLyric();
        d->clearMovie();
        d->path = path;
        Q_EMIT pictureChanged();
        return Error{Error::Kind::Read, path,
                     QStringLiteral("无法打开动画文件“%1”：%2").arg(path, FileErrorText(file))};
    }
    d->loadingPath = path;
    const Result<void> loaded = setMovieData(file.readAll(), QFileInfo(path).absolutePath());
    d->loadingPath.clear();
    d->path = path;
    if (!loaded)
        return Error{loaded.error().kind, path,
                     QStringLiteral("动画文件“%1”：%2").arg(path, loaded.detail())};
    return {};
}

Result<void> MoviePlayer::setMovieData(const QByteArray& json, const QString& resourceFolder) {
    // Whatever the outcome, the old picture is gone.
    Q_EMIT pictureChanged();
    d->variables.clear();
    d->layoutLyric();
    d->clearMovie();
    d->path.clear();

    Result<std::shared_ptr<LoadedMovie>> loaded = LoadMovie(
        json, resourceFolder, [this](const QSizeF& stage) { return d->drawScale(stage); },
        d->drawing == Drawing::Tree, d->loadingPath);
    if (!loaded)
        return loaded.error();
    // A shared load's animation is built here, once: the players sharing it need no other, and
    // this one draws from it as they do.
    if (Result<void> installed = d->install(std::move(*loaded), d->shareLoads, d->shareLoads); !installed)
        return installed;
    d->trimDue = true;
    Q_EMIT pictureChanged(); // the new movie's first frame, and maybe another stage size
    return {};
}

Result<void> MoviePlayer::setMovie(std::shared_ptr<const LoadedMovie> loaded) {
    Q_EMIT pictureChanged();
    d->variables.clear();
    d->layoutLyric();
    d->clearMovie();
    d->path.clear();
    if (!loaded)
        return Error{Error::Kind::Argument, {}, QStringLiteral("没有要显示的动画")};
    const QString path = loaded->path;
    // Cached: the load's model comes from the library's cache when its first player kept it.
    if (Result<void> installed = d->install(std::move(loaded), true, true); !installed)
        return Error{installed.error().kind, path,
                     QStringLiteral("动画文件“%1”：%2").arg(path, installed.detail())};
    d->path = path;
    Q_EMIT pictureChanged();
    return {};
}

void MoviePlayer::releaseDrawing() {
    if (!d->animation && !d->library && d->picture.isNull() && !d->trimDue)
        return;
    const bool trim = d->trimDue && !d->trimmed;
    d->trimDue = false;
    d->picture = QImage();
    d->scratch = QImage();
    d->handedOut.clear();
    d->animation.reset();
    d->library.reset();
    d->treePainter.reset(d->loaded ? d->loaded->drawnPictures : nullptr,
                         d->loaded ? d->loaded->standIns : nullptr);
    d->dirty = true;
    // What the load and the drawing freed lies between live blocks, where malloc keeps it. Given
    // back once, before the frames claim memory: later loads reuse it, and trimming after each
    // of them made the next one fault every page in again (docs/performance.md).
    if (trim) {
        d->trimmed = true;
        malloc_trim(0);
    }
}

std::shared_ptr<const LoadedMovie> MoviePlayer::loadedMovie() const {
    return d->loaded;
}

void MoviePlayer::setShareLoads(bool share) {
    d->shareLoads = share;
}

void MoviePlayer::releaseSharedMovies() {
    // The library's only way to drop cached models: size 0 flushes them.
    rlottie::configureModelCacheSize(0);
    rlottie::configureModelCacheSize(kSharedModels);
}

QString MoviePlayer::movie() const {
    return d->path;
}
bool MoviePlayer::hasMovie() const {
    return d->loaded != nullptr;
}

void MoviePlayer::play() {
    d->timer.start(std::clamp(qRound(1000.0 / d->rate), 1, 10000));
}
void MoviePlayer::stop() {
    d->timer.stop();
}
bool MoviePlayer::isPlaying() const {
    return d->timer.isActive();
}

void MoviePlayer::setFrameNum(int frame) {
    const int clamped = d->total > 0 ? std::clamp(frame, 0, d->total - 1) : 0;
    if (clamped == d->frame)
        return;
    d->frame = clamped;
    d->dirty = true;
    Q_EMIT frameChanged(clamped);
    Q_EMIT pictureChanged();
}

int MoviePlayer::frameNum() const {
    return d->frame;
}
int MoviePlayer::totalFrames() const {
    return d->total;
}
double MoviePlayer::frameRate() const {
    return d->rate;
}
QSize MoviePlayer::movieSize() const {
    return d->loaded ? d->stage : QSize();
}

void MoviePlayer::setSize(const QSize& size) {
    const QSize s = size.expandedTo(QSize(0, 0));
    if (s == d->size)
        return;
    d->size = s;
    d->dirty = true;
    d->lyric.invalidate();
    Q_EMIT pictureChanged();
}

QSize MoviePlayer::size() const {
    return d->size;
}

void MoviePlayer::setSupersampling(int factor) {
    d->supersampling = std::max(1, factor);
}

void MoviePlayer::setMovieRect(const QRect& rect) {
    if (rect == d->placed)
        return;
    d->placed = rect;
    d->dirty = true;
    d->lyric.invalidate();
    Q_EMIT pictureChanged();
}

QRect MoviePlayer::movieRect() const {
    return d->placed;
}

void MoviePlayer::setDrawing(Drawing drawing) {
    if (drawing == d->drawing)
        return;
    d->drawing = drawing;
    d->dirty = true;
    Q_EMIT pictureChanged();
}

MoviePlayer::Drawing MoviePlayer::drawing() const {
    return d->drawing;
}

bool MoviePlayer::drawsTree() const {
    return d->drawing == Drawing::Tree && d->loaded && d->loaded->treeDrawable;
}

void MoviePlayer::setVariable(const QString& name, const QString& value) {
    auto it = d->variables.find(name);
    if (it != d->variables.end() && *it == value)
        return; // the same line is handed over on every frame of its second
    d->variables.insert(name, value);
    if (name == kLyricText || name == kLyricSize)
        d->layoutLyric();
    if (name.startsWith(QLatin1String("LRC_"))) {
        d->dirty = true;
        Q_EMIT pictureChanged();
    }
}

QString MoviePlayer::getVariable(const QString& name) const {
    return d->variables.value(name);
}

QHash<QString, QString> MoviePlayer::variables() const {
    return d->variables;
}

const QImage& MoviePlayer::currentImage() {
    d->render();
    return d->picture;
}

void MoviePlayer::drawTo(QImage& target) {
    const QImage& source = currentImage();
    const bool sameLayout =
        target.size() == source.size() &&
        (target.format() == QImage::Format_ARGB32_Premultiplied || target.format() == QImage::Format_ARGB32 ||
         target.format() == QImage::Format_RGB32);
    if (!sameLayout) {
        if (target.size() != source.size()) {
            target = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
        } else {
            // Another pixel format of the same size: let QPainter convert.
            QPainter painter(&target);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, source);
            return;
        }
    }
    // Every pixel is opaque, so the three 32-bit formats share one layout.
    const qsizetype rowBytes = static_cast<qsizetype>(source.width()) * 4;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(target.scanLine(y), source.constScanLine(y), static_cast<size_t>(rowBytes));
}

QImage MoviePlayer::grab() {
    return currentImage().copy();
}

QString MoviePlayer::drawingFailure() const {
    return d->failure;
}

} // namespace lumivex

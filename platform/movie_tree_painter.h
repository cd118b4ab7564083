#pragma once

#include "platform/area_fill.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QSizeF>
#include <QTransform>
#include <memory>
#include <mutex>
#include <vector>

struct LOTLayerNode;
struct LOTNode;
class QPainter;

namespace lumivex {

// Pictures as MovieTreePainter draws them, made once for every painter that shares the store
// (the players of one load, on several threads): rlottie decodes a movie's pictures anew for each
// of its animations, so a picture is found by its size and content. Thread-safe.
class DrawnPictureStore {
  public:
    struct Key {
        int width = 0, height = 0;
        size_t hash = 0, check = 0; // of the pixels, with two seeds
        bool operator==(const Key&) const = default;
    };
    static Key keyOf(const uchar* data, int width, int height);

    // Null when not kept yet.
    QImage find(const Key& key, bool bordered) const;
    // Keeps `picture` unless another painter kept the same first; answers the kept one.
    QImage keep(const Key& key, bool bordered, const QImage& picture);

  private:
    mutable std::mutex mutex_;
    QHash<Key, QImage> shown_, bordered_;
};

size_t qHash(const DrawnPictureStore::Key& key, size_t seed = 0) noexcept;

// A movie's opaque pictures held here, while the movie text that rlottie reads holds a small
// stand-in for each: rlottie would otherwise decode every picture of a load from its text again
// (megabytes of base64 PNG, most of a load's time) for pictures that the tree drawing has at hand.
// Only the tree drawing knows them: the library's own drawing needs the text with the pictures.
struct MovieStandIns {
    // The stand-in for picture `number`: 3 x 1 pixels, a number between two marks, the same
    // in red and blue so that neither channel order changes it.
    static QImage standIn(int number);
    // The number that a picture's pixels (rlottie's premultiplied ARGB) stand in for, or -1.
    static int numberOf(const uchar* data, int width, int height);
    // Numbers are 16 bits: pictures beyond that many stay with the library.
    static constexpr size_t kMostPictures = 0x10000;

    std::vector<QImage> pictures; // RGB32, by number
};

// Draws a frame of a Lottie movie from rlottie's render tree (Animation::renderTree) with
// QPainter and our own fill: the same picture as the library's own renderSync, but an opaque
// picture is copied or sampled straight into the frame (a plain copy at a whole-pixel place)
// instead of going through the library's per-pixel fetch and blend. It draws only what it knows
// to draw like the library does; for anything else the caller renders the frame with renderSync.
class MovieTreePainter {
  public:
    // Whether a movie (as prepared, before rlottie reads it) is drawn from its tree, decided once
    // for all its frames so that its picture never changes drawing half way: not when it holds
    // what the tree drawing does not draw (precompositions, mattes, gradients, dashes, masks other than
    // added, subtracted or intersected ones), or draws otherwise than the library (masks below full
    // opacity), or what changes the picture without showing in the tree (inverted masks); nor
    // when a layer's asset is missing or of the wrong kind, as rlottie's tree of it reads memory it
    // never set (its own drawing just leaves the layer out).
    static bool movieSupported(const QJsonObject& movie);

    // The floats (two per point) a tree path of these elements reads.
    static size_t pathValues(const char* elements, size_t count);

    // Whether every part of a frame's tree is drawn here as the library draws it, within the work
    // a frame may take here: path elements, a curve's kCurveWork more, a stroke's kStrokeWork times
    // over. The library draws a frame of more (tens of thousands of curves, or a stroke of a
    // thousand points crossing itself all over the frame: seconds a frame in QPainter) in a
    // fraction of the time.
    // A path also weighs the stage pixels its points span (within `stage`, when given), one for
    // every kPixelsPerWork: ten thousand copies of a shape are seconds a frame to draw anew, where
    // the library keeps the picture of a frame that did not change.
    static bool treeSupported(const LOTLayerNode& root, const QSizeF& stage = {});
    static constexpr size_t kMaxTreeWork = 60000;
    static constexpr size_t kCurveWork = 8;
    static constexpr size_t kStrokeWork = 120;
    static constexpr size_t kPixelsPerWork = 1024;

    // Draws the tree, computed at the movie's stage size, stretched to fill target's `area`, over
    // black; target is ARGB32_Premultiplied. Call treeSupported first.
    // False when a path of the frame turns out to be more than the tree drawing takes (more edges
    // than the area fill's bound): the caller has the library draw the frame instead.
    [[nodiscard]] bool draw(const LOTLayerNode& root, const QSizeF& stage, QImage& target, const QRect& area);

    // Forgets what it learnt about the pictures of the previous movie. Pictures are made and
    // kept in `store` (shared with other painters of the same movie), or in one of its own;
    // `standIns`: the pictures that the movie's stand-ins stand for.
    void reset(std::shared_ptr<DrawnPictureStore> store = nullptr,
               std::shared_ptr<const MovieStandIns> standIns = nullptr) {
        pictures.clear();
        bordered.clear();
        store_ = store ? std::move(store) : std::make_shared<DrawnPictureStore>();
        standIns_ = std::move(standIns);
    }

  private:
    // A picture node's pixels: the library's, or those its stand-in stands for.
    struct Source {
        const uchar* data;
        int width, height;
    };
    Source sourceOf(const LOTNode& node) const;
    std::shared_ptr<const MovieStandIns> standIns_;
    const QImage& shownPicture(const uchar* data, int width, int height);
    void drawNode(QPainter& painter, const LOTNode& node);
    void drawImage(QPainter& painter, const LOTNode& node);
    void drawScaled(QPainter& painter, const QImage& picture, const LOTNode& node, const QTransform& base);
    // Where drawScaled puts a w x h picture under a scale-only `deviceScale`: the rectangle it fills
    // (before `offset`), and `inner`, the device pixels the rectangle covers whole.
    struct ScaledPlace {
        float m11 = 1, m22 = 1, dx = 0, dy = 0;
        QPointF offset;
        QRectF rect;
        bool translation = false, whole = false; // whole: at whole pixels (tx, ty)
        int tx = 0, ty = 0;
        QRect inner;
    };
    static ScaledPlace placeScaled(const LOTNode& node, int w, int h, const QTransform& deviceScale);
    static constexpr int kMaxPlace = 1 << 24; // ScaledPlace::inner's coordinates stay within it

    // Picture memory (owned by the animation) -> the picture as drawn (the store's).
    struct Shown {
        QImage picture;
        DrawnPictureStore::Key key;
    };
    QHash<const uchar*, Shown> pictures;
    std::shared_ptr<DrawnPictureStore> store_ = std::make_shared<DrawnPictureStore>();
    // Pictures drawn turned, in a border of copies of their edge pixels (borderedPicture).
    static constexpr int kPictureBorder = 2;
    QHash<const uchar*, QImage> bordered;
    const QImage& borderedPicture(const uchar* data, const QImage& picture);
    AreaFill areaFill;
    bool beyondWork = false; // a path of this frame has more edges than the area fill takes
    bool filledByArea(QPainter& painter, const LOTNode& node, const QColor& colour);
    // The ARGB32_Premultiplied image the painter draws into source-over, which the area fill may
    // write directly within `clip`; null otherwise.
    QImage* directTarget(QPainter& painter, QRect& clip) const;
    // The opaque convex fills and opaque pictures drawn straight onto the frame (a photo card, the
    // photo on it), by their place in the order of the nodes drawn straight onto it: what is drawn
    // onto the frame before one of them leaves out what it covers (the card's shadow under the
    // card, the background under the photo). `drawing` is the place of the node being drawn.
    std::vector<std::pair<int, AreaFill::Cover>> covers;
    static constexpr size_t kMostCovers = 32;
    std::vector<const AreaFill::Cover*> hidden;
    size_t coversUsed = 0;
    int drawing = -1;
    void findCovers(const LOTLayerNode& root, const QTransform& toArea);
    bool fillCover(const LOTNode& node, const QTransform& toArea, AreaFill::Cover& cover);
    bool pictureCover(const LOTNode& node, const QTransform& toArea, AreaFill::Cover& cover);
    // The covers of what is drawn after the node being drawn, when drawing into the frame.
    std::span<const AreaFill::Cover* const> hiddenBy(const QImage* target);
    std::vector<int> columns;              // drawScaled's, kept for its memory
    std::vector<std::pair<int, int>> runs; // drawScaled's runs of neighbouring picture columns

    // The part of the target's area not yet cleared to black. Clearing waits for the first thing
    // drawn: a background picture that covers the frame is written over the frame directly, so the
    // pixels it covers whole need no clearing (at 720 x 576 that is a frame less to write).
    QImage* frame = nullptr;
    QRect frameArea, uncleared;
    void clearExcept(const QRect& kept = QRect());
};

} // namespace lumivex

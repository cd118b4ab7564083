#pragma once

#include "model/error.h"
#include "platform/movie_tree_painter.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <rlottie.h>
#include <rlottiecommon.h>
#include <string>
#include <vector>

namespace lumivex {

// The animation that the players sharing a load draw their trees from, one at a time: the
// library decodes a movie's pictures for every animation, and a tree is copied out in a moment.
struct SharedAnimation {
    std::mutex mutex;
    std::unique_ptr<rlottie::Animation> animation; // built by the first sharing player
};

// A render tree copied out of the library's animation (which rewrites it for the next frame),
// pictures left where the animation keeps them. Only what MovieTreePainter draws: trees it
// supports, without clip paths, dashes or gradients.
class TreeCopy {
  public:
    const LOTLayerNode& copy(const LOTLayerNode& root);

  private:
    // Paths copy no more than their elements read (treeSupported checked that they hold that).
    template <typename T> const T* keep(std::deque<std::vector<T>>& store, const T* from, size_t n) {
        if (!from || n == 0)
            return nullptr;
        return store.emplace_back(from, from + n).data();
    }
    LOTLayerNode* copyLayer(const LOTLayerNode& from) {
        LOTLayerNode& to = layers_.emplace_back(from);
        to.keypath = nullptr;
        to.mClipPath.ptPtr = nullptr;
        to.mClipPath.elmPtr = nullptr;
        if (from.mMaskList.ptr && from.mMaskList.size > 0) {
            std::vector<LOTMask>& masks =
                masks_.emplace_back(from.mMaskList.ptr, from.mMaskList.ptr + from.mMaskList.size);
            for (LOTMask& m : masks) {
                m.mPath.ptPtr = keep(floats_, m.mPath.ptPtr,
                                     MovieTreePainter::pathValues(m.mPath.elmPtr, m.mPath.elmCount));
                m.mPath.elmPtr = keep(chars_, m.mPath.elmPtr, m.mPath.elmCount);
            }
            to.mMaskList.ptr = masks.data();
        }
        if (from.mLayerList.ptr && from.mLayerList.size > 0) {
            std::vector<LOTLayerNode*>& list = layerLists_.emplace_back();
            for (size_t i = 0; i < from.mLayerList.size; ++i)
                list.push_back(copyLayer(*from.mLayerList.ptr[i]));
            to.mLayerList.ptr = list.data();
        }
        if (from.mNodeList.ptr && from.mNodeList.size > 0) {
            std::vector<LOTNode*>& list = nodeLists_.emplace_back();
            for (size_t i = 0; i < from.mNodeList.size; ++i) {
                LOTNode& node = nodes_.emplace_back(*from.mNodeList.ptr[i]);
                node.keypath = nullptr;
                node.mPath.ptPtr = keep(floats_, node.mPath.ptPtr,
                                        MovieTreePainter::pathValues(node.mPath.elmPtr, node.mPath.elmCount));
                node.mPath.elmPtr = keep(chars_, node.mPath.elmPtr, node.mPath.elmCount);
                node.mStroke.dashArray = nullptr;
                node.mStroke.dashArraySize = 0;
                node.mGradient.stopPtr = nullptr;
                node.mGradient.stopCount = 0;
                list.push_back(&node);
            }
            to.mNodeList.ptr = list.data();
        }
        return &to;
    }

    std::deque<std::vector<float>> floats_;
    std::deque<std::vector<char>> chars_;
    std::deque<std::vector<LOTMask>> masks_;
    std::deque<LOTLayerNode> layers_;
    std::deque<LOTNode> nodes_;
    std::deque<std::vector<LOTLayerNode*>> layerLists_;
    std::deque<std::vector<LOTNode*>> nodeLists_;
};

// A movie as a player loaded it: read, checked, its pictures fitted, and for the tree drawing
// its opaque pictures taken out. Immutable once made; the players showing it share it.
struct LoadedMovie {
    // Prepared: checked, pictures fitted. Held as written (megabytes with the pictures); the
    // library takes a copy of its own for every animation, as it parses in place.
    QByteArray json;
    std::string key; // the library's model cache key, unique per load
    std::string folder;
    QString path;
    bool treeDrawable = false; // MovieTreePainter::movieSupported: drawn from its tree
    // Its pictures as the tree drawing shows them, made once for all the players showing it.
    std::shared_ptr<DrawnPictureStore> drawnPictures = std::make_shared<DrawnPictureStore>();
    std::shared_ptr<SharedAnimation> shared = std::make_shared<SharedAnimation>();

    // With stand-ins: the movie as the tree drawing reads it, its opaque pictures left out
    // (MovieStandIns), and those pictures; empty and null without.
    QByteArray treeJson;
    std::shared_ptr<const MovieStandIns> standIns;

    // For the library's own drawing.
    std::unique_ptr<rlottie::Animation> animation(bool cache) const;
    // For trees: the movie with the stand-ins, when it has them.
    std::unique_ptr<rlottie::Animation> treeAnimation(bool cache) const;
};

// Loads a movie's bytes, its pictures relative to `resourceFolder`, each resampled for
// `drawScale(stage)` shown pixels per stage pixel; with `standIns`, the opaque pictures of a movie
// drawn from its tree are taken out for the tree drawing. A fresh library cache key per load, as
// the photos beside a movie change between loads. A Format or Picture error says why.
Result<std::shared_ptr<LoadedMovie>> LoadMovie(const QByteArray& json, const QString& resourceFolder,
                                               const std::function<double(const QSizeF& stage)>& drawScale,
                                               bool standIns, const QString& path);

} // namespace lumivex

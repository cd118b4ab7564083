#include "platform/movie_tree_painter.h"

#include "platform/rlottie_quirks.h"

#include <QBrush>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <rlottiecommon.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivex {

namespace {

// What a path's elements use: points, of which curves. `points` is -1 for an element the tree
// should not hold.
struct PathCount {
    long long points = 0;
    size_t curves = 0;
};
PathCount countPath(const char* elements, size_t count) {
    PathCount c;
    for (size_t i = 0; i < count; ++i) {
        switch (elements[i]) {
        case kMoveTo:
        case kLineTo:
            c.points += 1;
            break;
        case kCubicTo:
            c.points += 3;
            ++c.curves;
            break;
        case kClose:
            break;
        default:
            return {-1, 0};
        }
    }
    return c;
}

// The path's counts, when its elements and the points they use are all there; `pointValues`
// counts floats (two per point).
std::optional<PathCount> readablePath(const float* points, size_t pointValues, const char* elements,
                                      size_t count) {
    if (count == 0)
        return PathCount{};
    if (!elements || !points)
        return std::nullopt;
    const PathCount c = countPath(elements, count);
    if (c.points < 0 || static_cast<unsigned long long>(c.points) * 2 > pointValues)
        return std::nullopt;
    return c;
}

QPainterPath toPath(const float* p, const char* elements, size_t count) {
    QPainterPath path;
    for (size_t i = 0; i < count; ++i) {
        switch (elements[i]) {
        case kMoveTo:
            path.moveTo(p[0], p[1]);
            p += 2;
            break;
        case kLineTo:
            path.lineTo(p[0], p[1]);
            p += 2;
            break;
        case kCubicTo:
            path.cubicTo(p[0], p[1], p[2], p[3], p[4], p[5]);
            p += 6;
            break;
        default:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

// A picture's matrix entries beyond this (a layer scaled by 1e300, or placed a billion pixels away)
// are left to the library: places and sizes in device pixels must fit an int.
constexpr float kMaxPictureMatrix = 1e7f;

// The stage pixels a path's points span (within the stage, when its size is known): what filling
// or stroking it may write.
double spannedPixels(const float* p, size_t values, const QSizeF& stage) {
    if (values < 2)
        return 0;
    float left = p[0], right = p[0], top = p[1], bottom = p[1];
    for (size_t i = 2; i + 1 < values; i += 2) {
        left = std::min(left, p[i]);
        right = std::max(right, p[i]);
        top = std::min(top, p[i + 1]);
        bottom = std::max(bottom, p[i + 1]);
    }
    if (!stage.isEmpty()) {
        left = std::max(left, 0.0f);
        top = std::max(top, 0.0f);
        right = std::min(right, float(stage.width()));
        bottom = std::min(bottom, float(stage.height()));
    }
    if (!(right > left && bottom > top))
        return 0;
    return std::min(double(right - left) * double(bottom - top), 1e12);
}

bool nodeSupported(const LOTNode& node, size_t& work, const QSizeF& stage) {
    if (node.mImageInfo.data) {
        const auto& m = node.mImageInfo.mMatrix;
        for (const float v : {m.m11, m.m12, m.m21, m.m22, m.m31, m.m32})
            if (!(std::abs(v) <= kMaxPictureMatrix))
                return false;
        work += 1;
        return node.mImageInfo.width > 0 && node.mImageInfo.height > 0 && node.mImageInfo.width <= 1u << 15 &&
               node.mImageInfo.height <= 1u << 15 && m.m13 == 0 && m.m23 == 0 && m.m33 == 1;
    }
    const auto path =
        readablePath(node.mPath.ptPtr, node.mPath.ptCount, node.mPath.elmPtr, node.mPath.elmCount);
    if (!path)
        return false;
    // A curve is flattened into many lines; a stroke's outline is made by QPainter, at many times
    // the cost of a fill of as many points.
    work += node.mPath.elmCount + path->curves * MovieTreePainter::kCurveWork;
    // Thousands of shapes over one another write the frame's pixels thousands of times over.
    work += size_t(spannedPixels(node.mPath.ptPtr, size_t(path->points) * 2, stage) /
                   MovieTreePainter::kPixelsPerWork);
    if (node.mStroke.enable)
        work += node.mPath.elmCount * MovieTreePainter::kStrokeWork;
    if (node.mStroke.enable && node.mStroke.dashArraySize > 0)
        return false;
    if (node.mBrushType == BrushGradient) // not checked against the library's drawing
        return false;
    return node.mBrushType == BrushSolid;
}

bool layerSupported(const LOTLayerNode& layer, bool root, size_t& work, const QSizeF& stage) {
    if (!layer.mVisible)
        return true; // not drawn at all
    if (layer.mMatte != MatteNone)
        return false;
    // Nested compositions: the library leaves the layers of a hidden one as they were.
    if (!root && layer.mLayerList.size > 0)
        return false;
    if (layer.mClipPath.elmCount > 0)
        return false;
    if (layer.mMaskList.size > 0 && !layer.mMaskList.ptr)
        return false;
    for (size_t i = 0; i < layer.mMaskList.size; ++i) {
        const LOTMask& mask = layer.mMaskList.ptr[i];
        if (mask.mMode != MaskAdd && mask.mMode != MaskSubstract && mask.mMode != MaskIntersect)
            return false;
        // A mask's point count is in points, not values.
        const auto path =
            readablePath(mask.mPath.ptPtr, mask.mPath.ptCount * 2, mask.mPath.elmPtr, mask.mPath.elmCount);
        if (!path)
            return false;
        work += mask.mPath.elmCount + path->curves * MovieTreePainter::kCurveWork;
    }
    if (layer.mNodeList.size > 0 && !layer.mNodeList.ptr)
        return false;
    for (size_t i = 0; i < layer.mNodeList.size; ++i)
        if (!layer.mNodeList.ptr[i] || !nodeSupported(*layer.mNodeList.ptr[i], work, stage))
            return false;
    if (layer.mLayerList.size > 0 && !layer.mLayerList.ptr)
        return false;
    for (size_t i = 0; i < layer.mLayerList.size; ++i)
        if (!layer.mLayerList.ptr[i] || !layerSupported(*layer.mLayerList.ptr[i], false, work, stage))
            return false;
    return work <= MovieTreePainter::kMaxTreeWork;
}

// A picture node's placement in the tree's units.
QTransform pictureMatrix(const LOTNode& node) {
    const auto& m = node.mImageInfo.mMatrix;
    return QTransform(m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33);
}

// Whether a picture node placed by `toDevice` (its matrix, then `base`) is only scaled and moved,
// not mirrored: drawScaled's case.
bool placedByScale(const LOTNode& node, const QTransform& toDevice, const QTransform& base) {
    const auto& m = node.mImageInfo.mMatrix;
    return toDevice.type() <= QTransform::TxScale && m.m11 > 0 && m.m22 > 0 &&
           base.type() <= QTransform::TxScale;
}

// Where a node may draw, in the tree's units: a picture's placed rectangle (the picture of that
// size), a path's control points (grown by the stroke, as far as a miter join reaches).
QRectF nodeBounds(const LOTNode& node, const QSizeF& picture) {
    if (node.mImageInfo.data)
        return pictureMatrix(node).mapRect(QRectF(QPointF(0, 0), picture));
    const QRectF points = toPath(node.mPath.ptPtr, node.mPath.elmPtr, node.mPath.elmCount).controlPointRect();
    if (!node.mStroke.enable)
        return points;
    const double reach = node.mStroke.width / 2.0 * std::max(1.0f, node.mStroke.miterLimit);
    return points.adjusted(-reach, -reach, reach, reach);
}

// The whole pixels of `rect` (device pixels) within `within`; empty for a rectangle that is not
// finite. Clipped before it is rounded: a huge picture's rectangle does not fit an int.
QRect pixelsWithin(const QRectF& rect, const QRect& within) {
    if (!std::isfinite(rect.left()) || !std::isfinite(rect.top()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return {};
    const QRectF clipped = rect.normalized() & QRectF(within);
    if (clipped.isEmpty())
        return {};
    return clipped.toAlignedRect() & within;
}

// A slow zoom's runs are a few dozen pixels each, too short for a call to memcpy to pay.
inline void copyPixels(QRgb* to, const QRgb* from, int count) {
    if (count >= 64) {
        std::memcpy(to, from, size_t(count) * sizeof(QRgb));
        return;
    }
    int x = 0;
#if defined(__SSE2__)
    if (ActivePixelLoops() != PixelLoops::Portable)
        for (; x + 4 <= count; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
#endif
    for (; x < count; ++x)
        to[x] = from[x];
}

// `outer` without `inner` (which lies inside it, or is empty): the rows above and below it and
// the columns beside it.
std::array<QRect, 4> around(const QRect& outer, const QRect& inner) {
    if (inner.isEmpty())
        return {outer, QRect(), QRect(), QRect()};
    return {QRect(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()),
            QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()),
            QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
            QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom()))};
}

Qt::PenCapStyle penCap(LOTCapStyle cap) {
    switch (cap) {
    case CapSquare:
        return Qt::SquareCap;
    case CapRound:
        return Qt::RoundCap;
    default:
        return Qt::FlatCap;
    }
}

Qt::PenJoinStyle penJoin(LOTJoinStyle join) {
    switch (join) {
    case JoinBevel:
        return Qt::BevelJoin;
    case JoinRound:
        return Qt::RoundJoin;
    default:
        return Qt::MiterJoin;
    }
}

// Whether an opacity property is 100 on every frame: the two drawings combine a translucent
// mask differently (a 60 % mask 26 dB apart).
bool wholeOpacity(const QJsonValue& property) {
    if (property.isUndefined())
        return true;
    const QJsonValue k = property.toObject().value(QLatin1String("k"));
    const auto full = [](const QJsonValue& v) {
        const QJsonValue n = v.isArray() ? v.toArray().at(0) : v;
        return n.isUndefined() || n.toDouble(-1) >= 100;
    };
    if (!k.isArray() || k.toArray().isEmpty() || !k.toArray().at(0).isObject())
        return full(k);
    for (const QJsonValue& key : k.toArray()) {
        const QJsonObject frame = key.toObject();
        for (const char* end : {"s", "e"})
            if (frame.contains(QLatin1String(end)) && !full(frame.value(QLatin1String(end))))
                return false;
    }
    return true;
}

// Gradients are the library's (not checked against its drawing), and so are dashes: the tree
// holds a dashed stroke's path undashed.
bool shapesSupported(const QJsonArray& items, int depth) {
    if (depth > 64)
        return false;
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        const QString type = item.value(QLatin1String("ty")).toString();
        if (type == QLatin1String("gf") || type == QLatin1String("gs"))
            return false;
        if (type == QLatin1String("st") && !item.value(QLatin1String("d")).toArray().isEmpty())
            return false;
        if (type == QLatin1String("gr") &&
            !shapesSupported(item.value(QLatin1String("it")).toArray(), depth + 1))
            return false;
    }
    return true;
}

} // namespace

bool MovieTreePainter::movieSupported(const QJsonObject& movie) {
    // Asset ids: true for a composition, false for a picture.
    QHash<QString, bool> compositions;
    const QJsonArray assets = movie.value(QLatin1String("assets")).toArray();
    for (const QJsonValue& a : assets) {
        const QJsonObject asset = a.toObject();
        const QString id = asset.value(QLatin1String("id")).toString();
        if (!id.isEmpty())
            compositions.insert(id, asset.contains(QLatin1String("layers")));
    }
    auto layersSupported = [&compositions](const QJsonArray& layers) {
        for (const QJsonValue& v : layers) {
            const QJsonObject layer = v.toObject();
            const int type = layer.value(QLatin1String("ty")).toInt(-1);
            // Precompositions (nested layers, clipped to their size) and mattes are the library's.
            if (type == 0 || layer.value(QLatin1String("tt")).toInt(0) != 0)
                return false;
            if (type == 2) {
                const auto found = compositions.constFind(layer.value(QLatin1String("refId")).toString());
                if (found == compositions.constEnd() || *found)
                    return false;
            }
            for (const QJsonValue& m : layer.value(QLatin1String("masksProperties")).toArray()) {
                const QJsonObject mask = m.toObject();
                const QString mode = mask.value(QLatin1String("mode")).toString(QStringLiteral("a"));
                if (mask.value(QLatin1String("inv")).toBool() ||
                    (mode != QLatin1String("a") && mode != QLatin1String("s") &&
                     mode != QLatin1String("i")) ||
                    !wholeOpacity(mask.value(QLatin1String("o"))))
                    return false;
            }
            if (!shapesSupported(layer.value(QLatin1String("shapes")).toArray(), 0))
                return false;
        }
        return true;
    };
    if (!layersSupported(movie.value(QLatin1String("layers")).toArray()))
        return false;
    for (const QJsonValue& a : assets)
        if (!layersSupported(a.toObject().value(QLatin1String("layers")).toArray()))
            return false;
    return true;
}

size_t MovieTreePainter::pathValues(const char* elements, size_t count) {
    const long long points = elements ? countPath(elements, count).points : 0;
    return points > 0 ? size_t(points) * 2 : 0;
}

bool MovieTreePainter::treeSupported(const LOTLayerNode& root, const QSizeF& stage) {
    size_t work = 0;
    return layerSupported(root, true, work, stage);
}

DrawnPictureStore::Key DrawnPictureStore::keyOf(const uchar* data, int width, int height) {
    const size_t bytes = size_t(width) * size_t(height) * 4;
    return Key{width, height, qHashBits(data, bytes, 0x9e3779b97f4a7c15ull),
               qHashBits(data, bytes, 0x2545f4914f6cdd1dull)};
}

QImage DrawnPictureStore::find(const Key& key, bool bordered) const {
    std::lock_guard lock(mutex_);
    return (bordered ? bordered_ : shown_).value(key);
}

QImage DrawnPictureStore::keep(const Key& key, bool bordered, const QImage& picture) {
    std::lock_guard lock(mutex_);
    QHash<Key, QImage>& kept = bordered ? bordered_ : shown_;
    const auto it = kept.constFind(key);
    return it != kept.constEnd() ? *it : *kept.insert(key, picture);
}

size_t qHash(const DrawnPictureStore::Key& key, size_t seed) noexcept {
    return qHashMulti(seed, key.width, key.height, key.hash, key.check);
}

namespace {
constexpr QRgb kStandInMarks[2] = {0xff4c564cu, 0xff582158u};
} // namespace

QImage MovieStandIns::standIn(int number) {
    QImage picture(3, 1, QImage::Format_RGB32);
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(0));
    line[0] = kStandInMarks[0];
    line[1] = qRgb(number & 0xff, (number >> 8) & 0xff, number & 0xff);
    line[2] = kStandInMarks[1];
    return picture;
}

int MovieStandIns::numberOf(const uchar* data, int width, int height) {
    if (!data || width != 3 || height != 1)
        return -1;
    QRgb line[3];
    std::memcpy(line, data, sizeof line);
    const QRgb n = line[1];
    if (line[0] != kStandInMarks[0] || line[2] != kStandInMarks[1] || qAlpha(n) != 255 || qRed(n) != qBlue(n))
        return -1;
    return qGreen(n) << 8 | qBlue(n);
}

MovieTreePainter::Source MovieTreePainter::sourceOf(const LOTNode& node) const {
    const auto& info = node.mImageInfo;
    const int w = static_cast<int>(info.width), h = static_cast<int>(info.height);
    if (standIns_) {
        const int number = MovieStandIns::numberOf(info.data, w, h);
        if (number >= 0 && size_t(number) < standIns_->pictures.size()) {
            const QImage& picture = standIns_->pictures[size_t(number)];
            return {picture.constBits(), picture.width(), picture.height()};
        }
    }
    return {info.data, w, h};
}

const QImage& MovieTreePainter::shownPicture(const uchar* data, int width, int height) {
    const auto it = pictures.constFind(data);
    if (it != pictures.constEnd())
        return it->picture;
    const DrawnPictureStore::Key key = DrawnPictureStore::keyOf(data, width, height);
    if (QImage kept = store_->find(key, false); !kept.isNull())
        return pictures.insert(data, Shown{kept, key})->picture;
    const QImage source(data, width, height, qsizetype(width) * 4, QImage::Format_ARGB32_Premultiplied);
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qAlpha(line[x]) != 255) {
                opaque = false;
                break;
            }
    }
    // An opaque picture becomes RGB32, which Qt copies instead of blending.
    QImage shown(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    shown.fill(opaque ? Qt::black : Qt::transparent);
    QPainter painter(&shown);
    painter.setOpacity(rlottie_quirks::kImageScale / 255.0);
    painter.drawImage(0, 0, source);
    painter.end();
    return pictures.insert(data, Shown{store_->keep(key, false, shown), key})->picture;
}

const QImage& MovieTreePainter::borderedPicture(const uchar* data, const QImage& picture) {
    const auto it = bordered.constFind(data);
    if (it != bordered.constEnd())
        return *it;
    const DrawnPictureStore::Key key = pictures.value(data).key;
    if (QImage kept = store_->find(key, true); !kept.isNull())
        return *bordered.insert(data, kept);
    const int w = picture.width(), h = picture.height(), b = kPictureBorder;
    QImage framed(w + 2 * b, h + 2 * b, picture.format());
    for (int y = 0; y < framed.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(std::clamp(y - b, 0, h - 1)));
        auto* to = reinterpret_cast<QRgb*>(framed.scanLine(y));
        for (int x = 0; x < framed.width(); ++x)
            to[x] = from[std::clamp(x - b, 0, w - 1)];
    }
    return *bordered.insert(data, store_->keep(key, true, framed));
}

void MovieTreePainter::drawNode(QPainter& painter, const LOTNode& node) {
    if (beyondWork)
        return;
    if (node.mImageInfo.data) {
        drawImage(painter, node);
        return;
    }
    if (node.mPath.elmCount == 0)
        return;
    clearExcept();
    const QColor colour = rlottie_quirks::colour(node.mColor.r, node.mColor.g, node.mColor.b, node.mColor.a);
    if (colour.alpha() == 0)
        return;
    if (node.mStroke.enable) {
        if (!(node.mStroke.width > 0))
            return;
        QPen pen(colour, node.mStroke.width, Qt::SolidLine, penCap(node.mStroke.cap),
                 penJoin(node.mStroke.join));
        pen.setMiterLimit(node.mStroke.miterLimit);
        painter.strokePath(toPath(node.mPath.ptPtr, node.mPath.elmPtr, node.mPath.elmCount), pen);
    } else if (!filledByArea(painter, node, colour) && !beyondWork) {
        QPainterPath path = toPath(node.mPath.ptPtr, node.mPath.elmPtr, node.mPath.elmCount);
        path.setFillRule(node.mFillRule == FillEvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        painter.fillPath(path, colour);
    }
}

QImage* MovieTreePainter::directTarget(QPainter& painter, QRect& clip) const {
    if (painter.device()->devType() != QInternal::Image ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto* target = static_cast<QImage*>(painter.device());
    if (target->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    // The frame's painter clips to the area; a group's painter draws into a picture of its own.
    clip = target->rect();
    if (painter.hasClipping()) {
        if (target != frame)
            return nullptr;
        clip = frameArea;
    }
    return target;
}

bool MovieTreePainter::filledByArea(QPainter& painter, const LOTNode& node, const QColor& colour) {
    QRect clip;
    QImage* target = painter.opacity() == 1.0 ? directTarget(painter, clip) : nullptr;
    if (!target)
        return false;
    if (!areaFill.setPath(node.mPath.ptPtr, node.mPath.elmPtr, node.mPath.elmCount, painter.transform())) {
        // QPainter's rasteriser takes tenths of a second a frame on such a path.
        beyondWork = beyondWork || areaFill.overEdgeBound();
        return false;
    }
    areaFill.fill(*target, qPremultiply(colour.rgba64()).toArgb32(), clip, node.mFillRule == FillEvenOdd,
                  hiddenBy(target));
    return true;
}

std::span<const AreaFill::Cover* const> MovieTreePainter::hiddenBy(const QImage* target) {
    hidden.clear();
    if (target && target == frame && drawing >= 0)
        for (size_t c = 0; c < coversUsed; ++c)
            if (covers[c].first > drawing)
                hidden.push_back(&covers[c].second);
    return hidden;
}

MovieTreePainter::ScaledPlace MovieTreePainter::placeScaled(const LOTNode& node, int w, int h,
                                                            const QTransform& deviceScale) {
    const auto& m = node.mImageInfo.mMatrix;
    const float sx = float(deviceScale.m11()), sy = float(deviceScale.m22());
    ScaledPlace p;
    p.m11 = m.m11 * sx;
    p.m22 = m.m22 * sy;
    p.dx = m.m31 * sx;
    p.dy = m.m32 * sy;
    p.offset = QPointF(deviceScale.dx(), deviceScale.dy()); // whole pixels: the area's place
    p.rect = QRectF(p.dx, p.dy, w * p.m11, h * p.m22);
    p.translation = rlottie_quirks::isTranslation(p.m11, p.m22);
    p.tx = int(std::clamp(p.dx, -float(kMaxPlace), float(kMaxPlace)));
    p.ty = int(std::clamp(p.dy, -float(kMaxPlace), float(kMaxPlace)));
    if (p.translation) {
        // Float matrices: a place within a thousandth of a pixel is a whole pixel, a plain blit
        // (a copy for an opaque picture).
        p.whole = std::abs(p.dx - float(p.tx)) < 1e-3f && std::abs(p.dy - float(p.ty)) < 1e-3f;
        p.rect = p.whole ? QRectF(p.tx, p.ty, w, h) : p.rect.intersected(QRectF(p.tx, p.ty, w, h));
    }
    // Within what an int holds: a picture may be scaled far beyond the frame (the caller clips).
    const auto whole = [](double v, bool up) {
        v = std::clamp(v, -double(kMaxPlace), double(kMaxPlace));
        return int(up ? std::ceil(v) : std::floor(v));
    };
    const QRectF device = p.rect.translated(p.offset);
    p.inner = QRect(QPoint(whole(device.left(), true), whole(device.top(), true)),
                    QPoint(whole(device.right(), false) - 1, whole(device.bottom(), false) - 1));
    return p;
}

// A picture placed by a scale-only matrix, sampled as rlottie samples it, so that the same
// picture pixels show (Qt rounds the phase differently, which moves fine detail by a pixel).
// rlottie treats a matrix whose scale is within 1e-6 of 1 as a translation and copies the picture
// at the translation truncated toward zero (not rounded: a picture at x = 209.98 starts at pixel
// 209), leaving out the outline's pixels beyond it; any other scale takes the nearest pixel to each
// pixel centre through the float inverse in 16.16 fixed point, clamped to the picture. Resampled
// into a picture on the pixel grid, then filled into the rectangle's anti-aliased outline.
void MovieTreePainter::drawScaled(QPainter& painter, const QImage& picture, const LOTNode& node,
                                  const QTransform& deviceScale) {
    const int w = picture.width(), h = picture.height();
    const ScaledPlace place = placeScaled(node, w, h, deviceScale);
    const QPointF offset = place.offset;
    const bool translation = place.translation;
    const int tx = place.tx, ty = place.ty;
    QRect clip;
    QImage* target = directTarget(painter, clip);
    // An opaque picture at full opacity: the pixels the rectangle covers whole get the picture's
    // pixel, which is what the fill below would give them, so they are written straight into the
    // target; only the anti-aliased rim goes through QPainter.
    const bool opaque = picture.format() == QImage::Format_RGB32 && target && painter.opacity() == 1.0;
    if (place.whole && !opaque) {
        clearExcept();
        painter.setTransform(QTransform());
        painter.drawImage(QPointF(tx, ty) + offset, picture);
        return;
    }
    painter.setTransform(QTransform());
    QRect covered = pixelsWithin(place.rect.translated(offset),
                                 QRect(0, 0, painter.device()->width(), painter.device()->height()));
    if (painter.hasClipping())
        covered = covered.intersected(painter.clipBoundingRect().toAlignedRect());
    if (covered.isEmpty())
        return;
    const int ox = int(offset.x()), oy = int(offset.y());
    const float i11 = 1.0f / place.m11, i22 = 1.0f / place.m22;
    const float idx = -place.dx * i11, idy = -place.dy * i22;
    auto column = [&](int x) {
        if (translation)
            return x - tx;
        return rlottie_quirks::samplePixel(i11 * (float(x) + 0.5f) + idx, w);
    };
    auto row = [&](int y) {
        if (translation)
            return y - ty;
        return rlottie_quirks::samplePixel(i22 * (float(y) + 0.5f) + idy, h);
    };
    // Picture columns for the device columns of `covered`.
    columns.resize(static_cast<size_t>(covered.width()));
    for (int x = 0; x < covered.width(); ++x)
        columns[static_cast<size_t>(x)] = std::clamp(column(covered.left() + x - ox), 0, w - 1);
    auto source = [&](int y) {
        return reinterpret_cast<const QRgb*>(picture.constScanLine(std::clamp(row(y - oy), 0, h - 1)));
    };

    const QRect inner = opaque ? place.inner & covered : QRect();
    // Only pixels this picture does not cover whole still need black under them.
    clearExcept(target == frame ? inner : QRect());
    const std::span<const AreaFill::Cover* const> later = hiddenBy(target);
    // Near scale 1 (a background's slow zoom) neighbouring pixels take neighbouring picture
    // columns: such runs are copied whole, other scales sample pixel by pixel.
    runs.clear();
    for (int x = inner.left(); x <= inner.right(); ++x) {
        const int c = columns[static_cast<size_t>(x - covered.left())];
        if (!runs.empty() && c == runs.back().second + (x - runs.back().first))
            continue;
        runs.emplace_back(x, c);
    }
    const bool copyRuns = !runs.empty() && qsizetype(runs.size()) * 8 <= inner.width();
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        const QRgb* from = source(y);
        auto* to = reinterpret_cast<QRgb*>(target->scanLine(y));
        // What a later opaque picture or fill writes over is left out.
        const auto [skipFrom, skipTo] = AreaFill::hiddenSpan(later, y);
        auto copy = [&](int first, int end) {
            if (first >= end)
                return;
            if (!copyRuns) {
                for (int x = first; x < end; ++x)
                    to[x] = from[columns[static_cast<size_t>(x - covered.left())]];
                return;
            }
            for (size_t r = 0; r < runs.size(); ++r) {
                const int x = std::max(first, runs[r].first);
                const int runEnd = std::min(end, r + 1 < runs.size() ? runs[r + 1].first : inner.right() + 1);
                if (x < runEnd)
                    copyPixels(to + x, from + runs[r].second + (x - runs[r].first), runEnd - x);
            }
        };
        copy(inner.left(), std::min(inner.right() + 1, skipFrom));
        copy(std::max(inner.left(), skipTo), inner.right() + 1);
    }
    // The rest of `covered` (all of it without the direct part).
    const QRectF device = place.rect.translated(offset);
    for (const QRect& part : around(covered, inner)) {
        if (part.isEmpty())
            continue;
        QImage resampled(part.size(), picture.format());
        for (int y = 0; y < part.height(); ++y) {
            const QRgb* from = source(part.top() + y);
            auto* to = reinterpret_cast<QRgb*>(resampled.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                to[x] = from[columns[static_cast<size_t>(part.left() - covered.left() + x)]];
        }
        const QRectF shape = device & QRectF(part);
        if (target && areaFill.setRect(shape, QTransform()) &&
            areaFill.fillPicture(*target, resampled, QTransform::fromTranslate(-part.left(), -part.top()),
                                 qRound(painter.opacity() * 256), clip, later))
            continue;
        QBrush brush(resampled);
        brush.setTransform(QTransform::fromTranslate(part.left(), part.top()));
        QPainterPath outline;
        outline.addRect(shape);
        painter.fillPath(outline, brush);
    }
}

void MovieTreePainter::drawImage(QPainter& painter, const LOTNode& node) {
    const auto& info = node.mImageInfo;
    if (info.mAlpha == 0)
        return;
    const Source source = sourceOf(node);
    const int w = source.width, h = source.height;
    const QImage& picture = shownPicture(source.data, w, h);
    const QTransform base = painter.transform();
    if (info.mAlpha != 255) {
        const double library = rlottie_quirks::imageOpacity(info.mAlpha) * rlottie_quirks::kImageDarkening;
        painter.setOpacity(library * 255.0 / rlottie_quirks::kImageScale);
    }
    const QTransform toDevice = pictureMatrix(node) * base;
    if (placedByScale(node, toDevice, base)) {
        drawScaled(painter, picture, node, base);
    } else {
        // A rectangle filled with the picture: nearest pixel and anti-aliased edges. Qt repeats a
        // brush's picture where rlottie clamps to its edge, so the edge pixels, whose centres fall
        // just outside, would show the opposite side (a turning photo's top row of the bottom's
        // colours): the brush is the picture in a border of copies of its edge pixels.
        clearExcept();
        const QImage& bordered = borderedPicture(source.data, picture);
        const QTransform brushToDevice =
            QTransform::fromTranslate(-kPictureBorder, -kPictureBorder) * toDevice;
        QRect clip;
        QImage* target = directTarget(painter, clip);
        // Qt's own fill hands the spans of a turned picture to its thread pool, one more thread to
        // wake for every picture while the render's workers already fill the cores.
        if (!target || !areaFill.setRect(QRectF(0, 0, w, h), toDevice) ||
            !areaFill.fillPicture(*target, bordered, brushToDevice.inverted(),
                                  qRound(painter.opacity() * 256), clip, hiddenBy(target))) {
            QBrush brush(bordered);
            brush.setTransform(QTransform::fromTranslate(-kPictureBorder, -kPictureBorder));
            painter.setTransform(toDevice);
            painter.fillRect(QRectF(0, 0, w, h), brush);
        }
    }
    painter.setOpacity(1.0);
    painter.setTransform(base);
}

void MovieTreePainter::clearExcept(const QRect& kept) {
    if (uncleared.isEmpty() || !frame)
        return;
    for (const QRect& r : around(uncleared, kept & uncleared)) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame->scanLine(y)) + r.left();
            std::fill(line, line + r.width(), 0xFF000000u);
        }
    }
    uncleared = QRect();
}

bool MovieTreePainter::draw(const LOTLayerNode& root, const QSizeF& stage, QImage& target,
                            const QRect& area) {
    beyondWork = false;
    frame = &target;
    frameArea = area;
    uncleared = area;
    QPainter painter(&target);
    painter.setClipRect(area);
    // The tree is in stage units; the movie is stretched to the area as rlottie stretches it.
    const QTransform toArea =
        QTransform::fromScale(area.width() / stage.width(), area.height() / stage.height()) *
        QTransform::fromTranslate(area.left(), area.top());
    painter.setTransform(toArea);
    painter.setRenderHint(QPainter::Antialiasing);
    findCovers(root, toArea);
    drawing = 0;

    for (size_t i = 0; i < root.mLayerList.size && !beyondWork; ++i) {
        const LOTLayerNode& layer = *root.mLayerList.ptr[i];
        if (!layer.mVisible || layer.mAlpha == 0 || layer.mNodeList.size == 0)
            continue;
        const bool masked = layer.mMaskList.size > 0;
        if (!masked && layer.mAlpha == 255) {
            for (size_t k = 0; k < layer.mNodeList.size; ++k, ++drawing)
                drawNode(painter, *layer.mNodeList.ptr[k]);
            continue;
        }
        clearExcept(); // the group is blended over what is below
        // A group of its own: the layer's coverage times its masks', at the layer's opacity, as
        // large as what the layer draws (a faded particle is not a whole frame to clear and blend).
        QRectF drawn;
        for (size_t k = 0; k < layer.mNodeList.size; ++k) {
            const Source source = sourceOf(*layer.mNodeList.ptr[k]);
            drawn |= nodeBounds(*layer.mNodeList.ptr[k], QSizeF(source.width, source.height));
        }
        QRect bounds = pixelsWithin(toArea.mapRect(drawn).adjusted(-2, -2, 2, 2), area);
        if (masked) {
            // Only added masks: nothing outside their union shows.
            QRectF added;
            bool onlyAdded = true;
            for (size_t k = 0; k < layer.mMaskList.size; ++k) {
                const LOTMask& mask = layer.mMaskList.ptr[k];
                onlyAdded = onlyAdded && mask.mMode == MaskAdd;
                added |= toPath(mask.mPath.ptPtr, mask.mPath.elmPtr, mask.mPath.elmCount).boundingRect();
            }
            if (onlyAdded)
                bounds &= pixelsWithin(toArea.mapRect(added).adjusted(-1, -1, 1, 1), area);
        }
        if (bounds.isEmpty())
            continue;
        const QTransform toGroup = toArea * QTransform::fromTranslate(-bounds.left(), -bounds.top());
        QImage group(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        group.fill(Qt::transparent);
        QPainter inner(&group);
        inner.setRenderHint(QPainter::Antialiasing);
        inner.setTransform(toGroup);
        for (size_t k = 0; k < layer.mNodeList.size; ++k)
            drawNode(inner, *layer.mNodeList.ptr[k]);
        if (masked) {
            QImage coverage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
            coverage.fill(Qt::transparent);
            QPainter m(&coverage);
            m.setRenderHint(QPainter::Antialiasing);
            m.setTransform(toGroup);
            const QRectF everything =
                toGroup.inverted().mapRect(QRectF(coverage.rect()).adjusted(-2, -2, 2, 2));
            bool empty = true;
            for (size_t k = 0; k < layer.mMaskList.size; ++k) {
                const LOTMask& mask = layer.mMaskList.ptr[k];
                QPainterPath path = toPath(mask.mPath.ptPtr, mask.mPath.elmPtr, mask.mPath.elmCount);
                path.setFillRule(Qt::WindingFill);
                const QColor alpha(0, 0, 0, mask.mAlpha);
                if (mask.mMode != MaskAdd && empty) {
                    // Subtracting from or intersecting with nothing starts from everything.
                    m.setCompositionMode(QPainter::CompositionMode_Source);
                    m.fillRect(everything, Qt::black);
                }
                if (mask.mMode == MaskIntersect) {
                    // Composition only touches what a path covers: clear the outside instead.
                    QPainterPath outside;
                    outside.addRect(everything);
                    outside.addPath(path);
                    outside.setFillRule(Qt::OddEvenFill);
                    m.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                    m.fillPath(outside, Qt::black);
                    if (mask.mAlpha != 255) {
                        m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                        m.fillPath(path, alpha);
                    }
                } else {
                    m.setCompositionMode(mask.mMode == MaskAdd ? QPainter::CompositionMode_SourceOver
                                                               : QPainter::CompositionMode_DestinationOut);
                    m.fillPath(path, alpha);
                }
                empty = false;
            }
            m.end();
            inner.resetTransform();
            inner.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            inner.drawImage(0, 0, coverage);
        }
        inner.end();
        painter.resetTransform();
        painter.setOpacity(layer.mAlpha / 255.0);
        painter.drawImage(bounds.topLeft(), group);
        painter.setOpacity(1.0);
        painter.setTransform(toArea);
    }
    clearExcept();
    frame = nullptr;
    drawing = -1;
    return !beyondWork;
}

void MovieTreePainter::findCovers(const LOTLayerNode& root, const QTransform& toArea) {
    coversUsed = 0;

    int place = 0;
    for (size_t i = 0; i < root.mLayerList.size; ++i) {
        const LOTLayerNode& layer = *root.mLayerList.ptr[i];
        if (!layer.mVisible || layer.mAlpha != 255 || layer.mNodeList.size == 0 || layer.mMaskList.size > 0)
            continue; // skipped, or a group, which takes no place in the order
        for (size_t k = 0; k < layer.mNodeList.size; ++k, ++place) {
            const LOTNode& node = *layer.mNodeList.ptr[k];
            if (coversUsed == covers.size())
                covers.emplace_back();
            auto& [at, cover] = covers[coversUsed];
            if (node.mImageInfo.data ? pictureCover(node, toArea, cover) : fillCover(node, toArea, cover)) {
                at = place;
                ++coversUsed;
            }
        }
    }
    // Every node drawn asks every later cover: only the largest are kept, in their order.
    if (coversUsed > kMostCovers) {
        const auto pixels = [](const std::pair<int, AreaFill::Cover>& c) {
            return qint64(c.second.bounds.width()) * c.second.bounds.height();
        };
        const auto end = covers.begin() + std::ptrdiff_t(coversUsed);
        std::nth_element(covers.begin(), covers.begin() + kMostCovers, end,
                         [&](const auto& a, const auto& b) { return pixels(a) > pixels(b); });
        std::sort(covers.begin(), covers.begin() + kMostCovers,
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        coversUsed = kMostCovers;
    }
}

bool MovieTreePainter::fillCover(const LOTNode& node, const QTransform& toArea, AreaFill::Cover& cover) {
    if (node.mStroke.enable || node.mColor.a != 255 || node.mPath.elmCount == 0)
        return false;
    if (!areaFill.setPath(node.mPath.ptPtr, node.mPath.elmPtr, node.mPath.elmCount, toArea)) {
        beyondWork = beyondWork || areaFill.overEdgeBound();
        return false;
    }
    return areaFill.coverOf(cover);
}

// An opaque picture at full opacity writes every pixel it covers whole (drawImage), whichever way
// it is placed.
bool MovieTreePainter::pictureCover(const LOTNode& node, const QTransform& toArea, AreaFill::Cover& cover) {
    const auto& info = node.mImageInfo;
    if (info.mAlpha != 255)
        return false;
    const Source source = sourceOf(node);
    const int w = source.width, h = source.height;
    if (shownPicture(source.data, w, h).format() != QImage::Format_RGB32)
        return false;
    const QTransform toDevice = pictureMatrix(node) * toArea;
    if (placedByScale(node, toDevice, toArea)) {
        // Only the frame's rows: a picture scaled far beyond it would ask for a span per row it covers.
        const QRect inner = placeScaled(node, w, h, toArea).inner & frameArea;
        if (inner.isEmpty())
            return false;
        cover.bounds = inner;
        cover.spans.assign(size_t(inner.height()), {inner.left(), inner.right() + 1});
        return true;
    }
    return areaFill.setRect(QRectF(0, 0, w, h), toDevice) && areaFill.coverOf(cover);
}

} // namespace lumivex

/*
 * Rewrites a movie's JSON in place so that its pictures arrive at the size they are drawn at.
 * FitMovieImages collects the image assets, picks a scale within the pixel bounds, finds which
 * assets must keep their declared size, resamples, and last changes the layers that show a resized
 * picture. StandInMovieImages swaps pictures through a callback. Both key the pictures by position
 * in the asset list, so that list must not be reordered between them. Qt's JSON objects and arrays
 * are values: each edit works on a copy and has to be inserted back.
 */
#include "platform/movie_image_fit.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

namespace lumivex {

namespace {

const QLatin1String kLayers("layers");

// drawn starts equal to declared, and only a difference between the two makes the layers change
// later.
struct ImageAsset {
    qsizetype index = 0; // in the movie's asset list
    QSize declared;
    QSize drawn; // the picture's size after fitting
};

// The picture of an asset at `size`, smoothly resampled; null when Qt cannot read it, or unless
// `always` when it has that size. `own` receives the picture's own size.
QImage readPicture(const QJsonObject& asset, const QString& folder, const QSize& size, QSize& own,
                   bool always = false) {
    const QString p = asset.value(QLatin1String("p")).toString();
    QByteArray embedded;
    // The buffer refers to the array by address, so filling the array later, before open, is
    // enough. Both are declared before the reader and so outlive it.
    QBuffer buffer(&embedded);
    QImageReader reader;
    if (asset.value(QLatin1String("e")).toInt() == 1 || p.startsWith(QLatin1String("data:"))) {
        const qsizetype comma = p.indexOf(QLatin1Char(','));
        // An asset flagged as embedded whose text is no data URI cannot be read; own stays
        // invalid, which FitMovieImages takes as a failure.
        if (!p.startsWith(QLatin1String("data:")) || comma < 0)
            return {};
        embedded = QByteArray::fromBase64(QStringView(p).mid(comma + 1).toLatin1());
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    } else {
        reader.setFileName(QDir(folder).filePath(asset.value(QLatin1String("u")).toString() + p));
    }
    reader.setDecideFormatFromContent(true);
    // Set before the early return, so that the caller can tell a picture that already fits from
    // one that failed.
    own = reader.size();
    if (own == size && !always)
        return {};
    // Only shrinking is left to the reader; enlarging is done by the smooth scaling below.
    if (own.isValid() && own.width() >= size.width() && own.height() >= size.height())
        reader.setScaledSize(size); // a large photo decodes small at once
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The index is the asset's place in the movie's list. Clearing "u" keeps a folder name from
// standing before the data URI.
void embed(QJsonObject& asset, qsizetype index, const QImage& image, MoviePictures& pictures) {
    pictures.insert(index, image);
    // The movie's writer puts the picture's data URI in place of this "p".
    asset.insert(QLatin1String("u"), QString());
    asset.insert(QLatin1String("p"), QStringLiteral("data:image/png;base64,"));
    asset.insert(QLatin1String("e"), 1);
}

// [x, y, ...] with x and y multiplied; other entries as they are.
QJsonValue scaled(const QJsonValue& value, double fx, double fy) {
    if (!value.isArray())
        return value;
    QJsonArray a = value.toArray();
    if (a.size() >= 1 && a.at(0).isDouble())
        a.replace(0, a.at(0).toDouble() * fx);
    if (a.size() >= 2 && a.at(1).isDouble())
        a.replace(1, a.at(1).toDouble() * fy);
    return a;
}

} // namespace

void StandInMovieImages(QJsonObject& movie, const QString& folder, MoviePictures& pictures,
                        const std::function<QImage(const QImage& picture)>& standIn) {
    QJsonArray assets = movie.value(QLatin1String("assets")).toArray();
    for (qsizetype i = 0; i < assets.size(); ++i) {
        QJsonObject asset = assets.at(i).toObject();
        const QSize declared(qRound(asset.value(QLatin1String("w")).toDouble()),
                             qRound(asset.value(QLatin1String("h")).toDouble()));
        if (asset.contains(kLayers) || asset.value(QLatin1String("p")).toString().isEmpty() ||
            declared.isEmpty())
            continue;
        // A picture handed over earlier comes first: its asset now holds only the bare data URI
        // prefix, from which nothing could be read.
        const auto handed = pictures.find(i);
        QSize own;
        const QImage picture =
            handed != pictures.end() ? *handed : readPicture(asset, folder, declared, own, true);
        if (picture.isNull())
            continue;
        const QImage shown = standIn(picture);
        if (shown.isNull())
            continue;
        embed(asset, i, shown, pictures);
        assets.replace(i, asset);
    }
    movie.insert(QLatin1String("assets"), assets);
}

// Works on a copy of "k" and stores it only at the end, so a false return leaves the property
// untouched. A missing "k" or a single number is refused; an empty array passes unchanged.
bool ScaleMovieProperty(QJsonObject& property, double fx, double fy) {
    const QJsonValue k = property.value(QLatin1String("k"));
    if (!k.isArray())
        return false;
    QJsonArray frames = k.toArray();
    // A number in first place means a fixed point such as [100, 50]; keyframes are objects.
    if (frames.isEmpty() || frames.at(0).isDouble()) {
        property.insert(QLatin1String("k"), scaled(frames, fx, fy));
        return true;
    }
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (!frames.at(i).isObject())
            return false;
        QJsonObject frame = frames.at(i).toObject();
        // Keys that are absent are not added, and the other entries of a keyframe, such as its
        // time, stay as they are.
        for (const char* key : {"s", "e", "ti", "to"})
            if (frame.contains(QLatin1String(key)))
                frame.insert(QLatin1String(key), scaled(frame.value(QLatin1String(key)), fx, fy));
        frames.replace(i, frame);
    }
    property.insert(QLatin1String("k"), frames);
    return true;
}

namespace {

// A path shape {"v", "i", "o", "c"} with every point multiplied.
QJsonValue scaledShape(const QJsonValue& shape, double fx, double fy) {
    if (!shape.isObject())
        return shape;
    QJsonObject s = shape.toObject();
    for (const char* key : {"v", "i", "o"}) {
        QJsonArray points = s.value(QLatin1String(key)).toArray();
        for (qsizetype i = 0; i < points.size(); ++i)
            points.replace(i, scaled(points.at(i), fx, fy));
        s.insert(QLatin1String(key), points);
    }
    return s;
}

// The same for a mask's path property, fixed or keyframed.
void scaleMaskPath(QJsonObject& mask, double fx, double fy) {
    QJsonObject pt = mask.value(QLatin1String("pt")).toObject();
    const QJsonValue k = pt.value(QLatin1String("k"));
    // A fixed path is one object; a keyframed one is an array whose "s" and "e" each hold an array
    // of shapes.
    if (k.isObject()) {
        pt.insert(QLatin1String("k"), scaledShape(k, fx, fy));
    } else if (k.isArray()) {
        QJsonArray frames = k.toArray();
        for (qsizetype i = 0; i < frames.size(); ++i) {
            QJsonObject frame = frames.at(i).toObject();
            for (const char* key : {"s", "e"}) {
                QJsonArray shapes = frame.value(QLatin1String(key)).toArray();
                for (qsizetype j = 0; j < shapes.size(); ++j)
                    shapes.replace(j, scaledShape(shapes.at(j), fx, fy));
                // Without this test a keyframe lacking "e" would gain an empty one.
                if (frame.contains(QLatin1String(key)))
                    frame.insert(QLatin1String(key), shapes);
            }
            frames.replace(i, frame);
        }
        pt.insert(QLatin1String("k"), frames);
    }
    mask.insert(QLatin1String("pt"), pt);
}

// Whether a mask grows or shrinks its path ("x"): in picture pixels, which change scale.
bool maskExpands(const QJsonObject& mask) {
    // Only an absent "x" or a plain 0 counts as no growth. A keyframed or unreadable amount counts
    // as growth, which keeps the picture at its declared size.
    const QJsonObject x = mask.value(QLatin1String("x")).toObject();
    const QJsonValue k = x.value(QLatin1String("k"));
    return mask.contains(QLatin1String("x")) && !(k.isDouble() && k.toDouble() == 0);
}

bool isImageLayer(const QJsonObject& layer) {
    return layer.value(QLatin1String("ty")).toInt(-1) == 2;
}

// Every layer list of the movie: its own and its precompositions'.
template <typename F> void forEachLayerList(QJsonObject& movie, F f) {
    // f gets a copy it may change, and the result is written back in either case. Precompositions
    // are reached through the asset list, not by following references, so each is visited once
    // however often it is shown.
    QJsonArray top = movie.value(kLayers).toArray();
    f(top);
    movie.insert(kLayers, top);
    QJsonArray assets = movie.value(QLatin1String("assets")).toArray();
    for (qsizetype i = 0; i < assets.size(); ++i) {
        QJsonObject asset = assets.at(i).toObject();
        if (!asset.value(kLayers).isArray())
            continue;
        QJsonArray layers = asset.value(kLayers).toArray();
        f(layers);
        asset.insert(kLayers, layers);
        assets.replace(i, asset);
    }
    movie.insert(QLatin1String("assets"), assets);
}

// The image assets whose layers cannot show a picture of another size than the declared one:
// a layer that parents others (they would inherit the inverse scale), has masks that expand, or
// whose transform is of an unknown form.
QSet<QString> fixedSizeAssets(QJsonObject& movie) {
    // One unsuitable layer fixes the asset for every layer that shows it, because they all share
    // its single picture and size.
    QSet<QString> fixed;
    forEachLayerList(movie, [&fixed](QJsonArray& layers) {
        // Gathered in a pass of its own, since a child may come before or after its parent, and
        // anew for each list, since indices are matched only within one list.
        QSet<int> parents;
        for (const QJsonValue& v : std::as_const(layers))
            if (v.toObject().contains(QLatin1String("parent")))
                parents.insert(v.toObject().value(QLatin1String("parent")).toInt());
        for (const QJsonValue& v : std::as_const(layers)) {
            const QJsonObject layer = v.toObject();
            if (!isImageLayer(layer))
                continue;
            const QString ref = layer.value(QLatin1String("refId")).toString();
            bool ok = layer.value(QLatin1String("ks")).isObject() &&
                      !(layer.contains(QLatin1String("ind")) &&
                        parents.contains(layer.value(QLatin1String("ind")).toInt()));
            const QJsonObject ks = layer.value(QLatin1String("ks")).toObject();
            for (const char* key : {"a", "s"}) {
                // Factors of 1 on a throwaway copy only test whether the form is known. showLarger
                // can therefore ignore what ScaleMovieProperty returns.
                QJsonObject property = ks.value(QLatin1String(key)).toObject();
                if (ks.contains(QLatin1String(key)) && !ScaleMovieProperty(property, 1, 1))
                    ok = false;
            }
            for (const QJsonValue& m : layer.value(QLatin1String("masksProperties")).toArray())
                if (maskExpands(m.toObject()))
                    ok = false;
            if (!ok)
                fixed.insert(ref);
        }
    });
    return fixed;
}

// The layer drawn at the same place from a picture `fx` x `fy` times larger: its local units are
// picture pixels, so the anchor and the masks move out by the factors and the scale shrinks by them.
void showLarger(QJsonObject& layer, double fx, double fy) {
    // With factors of 2, anchor [100, 50] becomes [200, 100] and scale 100 becomes 50. The picture
    // point at x 150, now at 300, lands (300 - 200) * 50 % = 50 from the position, just as (150 -
    // 100) * 100 % did. The position is not in picture pixels and stays.
    QJsonObject ks = layer.value(QLatin1String("ks")).toObject();
    if (ks.contains(QLatin1String("a"))) {
        QJsonObject anchor = ks.value(QLatin1String("a")).toObject();
        ScaleMovieProperty(anchor, fx, fy);
        ks.insert(QLatin1String("a"), anchor);
    }
    // An absent scale means 100 %, so it has to be written out to carry the inverse factor.
    QJsonObject scale =
        ks.contains(QLatin1String("s"))
            ? ks.value(QLatin1String("s")).toObject()
            : QJsonObject{{QLatin1String("a"), 0}, {QLatin1String("k"), QJsonArray{100, 100, 100}}};
    ScaleMovieProperty(scale, 1 / fx, 1 / fy);
    ks.insert(QLatin1String("s"), scale);
    layer.insert(QLatin1String("ks"), ks);
    if (layer.value(QLatin1String("masksProperties")).isArray()) {
        QJsonArray masks = layer.value(QLatin1String("masksProperties")).toArray();
        for (qsizetype i = 0; i < masks.size(); ++i) {
            QJsonObject mask = masks.at(i).toObject();
            scaleMaskPath(mask, fx, fy);
            masks.replace(i, mask);
        }
        layer.insert(QLatin1String("masksProperties"), masks);
    }
}

} // namespace

// The order matters: unsuitable layers must be known before sizes are chosen, and layers are
// changed only once it is clear which pictures could be read.
void FitMovieImages(QJsonObject& movie, const QString& folder, double drawScale, MoviePictures& pictures) {
    QJsonArray assets = movie.value(QLatin1String("assets")).toArray();
    std::vector<ImageAsset> images;
    QHash<QString, std::size_t> byId;
    double declaredPixels = 0;
    for (qsizetype i = 0; i < assets.size(); ++i) {
        const QJsonObject asset = assets.at(i).toObject();
        if (asset.contains(kLayers))
            continue; // a precomposition
        const double dw = asset.value(QLatin1String("w")).toDouble();
        const double dh = asset.value(QLatin1String("h")).toDouble();
        // Written as a negation so that a NaN size fails too. Assets left out here stay as they
        // are and do not count towards the shared bound.
        if (asset.value(QLatin1String("p")).toString().isEmpty() ||
            !(dw >= 1 && dh >= 1 && dw <= 16384 && dh <= 16384))
            continue;
        ImageAsset image;
        image.index = i;
        image.declared = QSize(qRound(dw), qRound(dh));
        image.drawn = image.declared;
        // If two assets share an id, the later one replaces the earlier here, and only it is
        // fitted.
        byId.insert(asset.value(QLatin1String("id")).toString(), images.size());
        images.push_back(image);
        declaredPixels += dw * dh;
    }
    if (images.empty())
        return;

    // One scale for all pictures, within the bound of all together, then each within its own.
    double scale = std::isfinite(drawScale) ? drawScale : 1.0;
    // Pixels grow with the square of the scale, hence the root. Two pictures of 2048 x 2048 at
    // drawScale 2 would need 32 Mi pixels against 16 Mi allowed, so scale falls to sqrt(16 / 8),
    // about 1.41.
    if (declaredPixels * scale * scale > double(kMaxDrawnMoviePixels))
        scale = std::sqrt(double(kMaxDrawnMoviePixels) / declaredPixels);
    // Within the bounds a picture is never drawn smaller than declared; one declared beyond them
    // is drawn smaller, as large as they allow.
    const bool overAll = declaredPixels > double(kMaxDrawnMoviePixels);
    const auto over = [&](const ImageAsset& image) {
        return overAll ||
               double(image.declared.width()) * image.declared.height() > double(kMaxDrawnImagePixels);
    };
    // When this is false k ends up as 1 for every picture, so the walk over all layers can be
    // spared.
    const bool resized = scale > 1.0 || std::any_of(images.begin(), images.end(), over);
    const QSet<QString> fixed = resized ? fixedSizeAssets(movie) : QSet<QString>();
    assets = movie.value(QLatin1String("assets")).toArray();
    QHash<QString, QSizeF> larger; // asset id: the factors its layers take
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        ImageAsset& image = images[*it];
        QJsonObject asset = assets.at(image.index).toObject();
        double k = scale;
        const double pixels = double(image.declared.width()) * image.declared.height();
        // In the case above 1.41 would give each picture 8 Mi pixels, twice its own bound, so k
        // drops to 1. A lone 1024 x 1024 picture asked for at 3 gets 2.
        if (pixels * k * k > double(kMaxDrawnImagePixels))
            k = std::sqrt(double(kMaxDrawnImagePixels) / pixels);
        if (k < 1.0 && !over(image))
            k = 1.0;
        // Fixed assets keep their declared size even beyond the bounds. The floor of 1 keeps a
        // very thin picture from rounding to nothing.
        if (k != 1.0 && !fixed.contains(it.key()))
            image.drawn = QSize(std::max(1, qRound(image.declared.width() * k)),
                                std::max(1, qRound(image.declared.height() * k)));
        QSize own;
        // Null with own equal to the wanted size means the picture already fits and stays where it
        // is. Null otherwise is a failure, and going back to the declared size keeps the layers
        // from being scaled for a picture that was never made.
        const QImage picture = readPicture(asset, folder, image.drawn, own);
        // Unreadable here: left to rlottie at the declared size.
        if (picture.isNull() && own != image.drawn)
            image.drawn = image.declared;
        else if (!picture.isNull())
            embed(asset, image.index, picture, pictures);
        if (image.drawn != image.declared) {
            asset.insert(QLatin1String("w"), image.drawn.width());
            asset.insert(QLatin1String("h"), image.drawn.height());
            // The factors come from the rounded sizes, not from k, and separately for each axis:
            // 333 x 101 at 1.5 becomes 500 x 152, giving 1.5015 and 1.5050. With k itself the
            // edges would shift slightly.
            larger.insert(it.key(), QSizeF(double(image.drawn.width()) / image.declared.width(),
                                           double(image.drawn.height()) / image.declared.height()));
        }
        assets.replace(image.index, asset);
    }
    movie.insert(QLatin1String("assets"), assets);
    if (larger.isEmpty())
        return;
    forEachLayerList(movie, [&larger](QJsonArray& layers) {
        for (qsizetype i = 0; i < layers.size(); ++i) {
            QJsonObject layer = layers.at(i).toObject();
            // The type is checked along with the reference, because layers other than image layers
            // can carry a refId too.
            const auto found = larger.constFind(layer.value(QLatin1String("refId")).toString());
            if (!isImageLayer(layer) || found == larger.constEnd())
                continue;
            showLarger(layer, found->width(), found->height());
            layers.replace(i, layer);
        }
    });
}

} // namespace lumivex

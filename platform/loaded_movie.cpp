/*
 * Turns a movie's JSON into one LoadedMovie for its players to share, and makes library animations
 * and tree copies for them. LoadMovie() fits the pictures, decides whether the movie can be drawn
 * from its tree and, if so, may take opaque pictures out into a second JSON. treeAnimation() reads
 * that second JSON when there is one, while animation() reads the full one.
 */
#include "platform/loaded_movie.h"

#include "platform/movie_image_fit.h"
#include "platform/movie_json_check.h"

#include <QJsonObject>
#include <atomic>

namespace lumivex {

// Clearing first reuses one TreeCopy for frame after frame, so the tree returned earlier is
// invalid after the next call. The stores are deques because the copied nodes point into them, and
// appending to a deque moves no element.
const LOTLayerNode& TreeCopy::copy(const LOTLayerNode& root) {
    floats_.clear();
    chars_.clear();
    masks_.clear();
    layers_.clear();
    nodes_.clear();
    layerLists_.clear();
    nodeLists_.clear();
    return *copyLayer(root);
}

std::unique_ptr<rlottie::Animation> LoadedMovie::animation(bool cache) const {
    return rlottie::Animation::loadFromData(std::string(json.constData(), std::size_t(json.size())), key,
                                            folder, cache);
}

std::unique_ptr<rlottie::Animation> LoadedMovie::treeAnimation(bool cache) const {
    if (treeJson.isEmpty())
        return animation(cache);
    // The key suffix keeps the library's model cache from mixing up the two JSON versions.
    return rlottie::Animation::loadFromData(std::string(treeJson.constData(), std::size_t(treeJson.size())),
                                            key + "/tree", folder, cache);
}

Result<std::shared_ptr<LoadedMovie>> LoadMovie(const QByteArray& json, const QString& resourceFolder,
                                               const std::function<double(const QSizeF& stage)>& drawScale,
                                               bool standIns, const QString& path) {
    // Set by the first callback and read by the second.
    bool treeDrawable = false;
    auto taken = std::make_shared<MovieStandIns>();
    QByteArray treeJson;
    Result<QByteArray> prepared = PrepareMovieJson(
        json,
        [&](QJsonObject& movie, MoviePictures& pictures) {
            const QSizeF stage(movie.value(QLatin1String("w")).toDouble(),
                               movie.value(QLatin1String("h")).toDouble());
            FitMovieImages(movie, resourceFolder, drawScale(stage), pictures);
            treeDrawable = MovieTreePainter::movieSupported(movie);
        },
        resourceFolder,
        [&](QJsonObject& movie, MoviePictures& pictures) {
            if (!treeDrawable || !standIns)
                return false;
            // Pictures with transparency stay with the library, which premultiplies them its
            // own way; an opaque picture shows its own pixels.
            StandInMovieImages(movie, resourceFolder, pictures, [&](const QImage& picture) {
                if (picture.hasAlphaChannel() || taken->pictures.size() >= MovieStandIns::kMostPictures)
                    return QImage();
                taken->pictures.push_back(picture.convertToFormat(QImage::Format_RGB32));
                // The index of the picture just pushed: the first one taken is 0.
                return MovieStandIns::standIn(int(taken->pictures.size() - 1));
            });
            return !taken->pictures.empty();
        },
        &treeJson);
    if (!prepared)
        return Error{prepared.error().kind, {}, QStringLiteral("不是有效的动画：%1").arg(prepared.detail())};
    // Atomic, so loads on different threads still get different keys.
    static std::atomic<quint64> loadCounter{0};
    auto loaded = std::make_shared<LoadedMovie>();
    loaded->json = std::move(*prepared);
    loaded->key = "lumivex-movie-" + std::to_string(++loadCounter);
    QString folder = resourceFolder;
    // An empty folder stays empty, as a lone slash would mean the root directory.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    loaded->folder = folder.toStdString();
    loaded->path = path;
    loaded->treeDrawable = treeDrawable;
    if (!taken->pictures.empty()) {
        loaded->treeJson = std::move(treeJson);
        loaded->standIns = std::move(taken);
    }
    return loaded;
}

} // namespace lumivex

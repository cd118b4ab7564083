/*
 * Builds Lottie movies that strain a player through size, point counts or damaged data, and writes
 * movies out as template folders or packages. Small helpers each return one piece of Lottie JSON
 * (a picture asset, a layer, a shape, a paint), and these pieces are nested into groups, layers
 * and whole movies. Each finished movie is listed with its name and the outcome expected of it.
 * Nothing is random, so the same frame count gives the same movies, and the stage size is shared
 * by the movies, the manifest and the package.
 */
#include "support/hostile_movies.h"

#include "support/lottie_fixtures.h"
#include "support/temp_drive.h"
#include "support/test_photos.h"
#include "templates/package_writer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace lumivex::test {

namespace {

namespace lt = lottie;

constexpr int kWidth = 352, kHeight = 288;

// A Lottie property that does not change: "a" 0 says it is not animated, and "k" holds the value
// itself.
QJsonObject fixed(const QJsonValue& v) {
    return {{"a", 0}, {"k", v}};
}

QByteArray png(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// w and h are only what the asset declares; nothing ties them to the real size of the PNG. The
// declared-16384 movies rely on that. "e" 1 marks the picture as embedded in "p" rather than read
// from a file.
QJsonObject embedded(const QString& id, const QByteArray& pngBytes, int w, int h) {
    return {{"id", id},
            {"w", w},
            {"h", h},
            {"u", ""},
            {"p", QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes.toBase64())},
            {"e", 1}};
}

// A small picture of four colours.
QByteArray smallPicture() {
    QImage picture(16, 16, QImage::Format_RGB32);
    // Each 8 x 8 quarter gets its own colour: red depends on the column, green on the row.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgb(x < 8 ? 230 : 40, y < 8 ? 180 : 60, 90));
    return png(picture);
}

// An image layer scaled by `percent`, turned by `degrees`, at the stage's centre.
QJsonObject scaledImage(const QString& ref, double percent, double degrees, int frames) {
    QJsonObject layer = lt::ImageLayer(1, ref, frames, kWidth / 2.0, kHeight / 2.0);
    // QJsonObject hands out a copy, so the changed transform has to be inserted into the layer
    // again below.
    QJsonObject ks = layer.value("ks").toObject();
    ks.insert("s", fixed(QJsonArray{percent, percent, 100}));
    ks.insert("r", fixed(degrees));
    // (8, 8) is the middle of the 16 x 16 picture, so scaling and turning leave that middle at the
    // stage's centre (176, 144). A picture of another size is not centred by it.
    ks.insert("a", fixed(QJsonArray{8, 8}));
    layer.insert("ks", ks);
    return layer;
}

// A shape layer with these shapes, its transform plain.
QJsonObject shapeLayer(const QJsonArray& shapes, int frames) {
    return {{"ty", 4},         {"ind", 2},
            {"ip", 0},         {"op", frames},
            {"st", 0},         {"ks", QJsonObject{{"p", fixed(QJsonArray{0, 0})}, {"o", fixed(100)}}},
            {"shapes", shapes}};
}

QJsonObject fill(double r, double g, double b) {
    // "r" 1 is the nonzero winding rule: where an outline overlaps itself in the same direction,
    // the overlap is filled too.
    return {{"ty", "fl"}, {"c", fixed(QJsonArray{r, g, b, 1})}, {"o", fixed(100)}, {"r", 1}};
}

QJsonObject stroke(double width) {
    // Round caps, mitred joins and a mitre limit of 4, so every corner of the outline needs join
    // work, up to that limit.
    return {{"ty", "st"},      {"c", fixed(QJsonArray{1, 1, 0.2, 1})},
            {"o", fixed(100)}, {"w", fixed(width)},
            {"lc", 2},         {"lj", 1},
            {"ml", 4}};
}

// A star of `points` tips (twice as many points) across the stage; with `round`, every point is a
// curve.
QJsonObject star(int points, bool round) {
    // "sy" 1 makes a star rather than a polygon, with points alternating between radius 60 and
    // radius 140. The outer radius stays inside half the stage height, 144. Roundness 100 gives
    // each point curve handles, and 0 leaves straight edges.
    return {{"ty", "sr"},
            {"sy", 1},
            {"d", 1},
            {"pt", fixed(points)},
            {"p", fixed(QJsonArray{kWidth / 2.0, kHeight / 2.0})},
            {"r", fixed(0)},
            {"ir", fixed(60)},
            {"is", fixed(round ? 100 : 0)},
            {"or", fixed(140)},
            {"os", fixed(round ? 100 : 0)}};
}

QJsonObject background(int frames) {
    // Index 9 stays clear of the 1 and 2 used by the other layers. With one colour, the layer has
    // no keyframes.
    return lt::ColourLayer(9, {QColor(10, 60, 120)}, frames, 0, 0, kWidth, kHeight);
}

QByteArray movie(int frames, const QJsonArray& layers, const QJsonArray& assets = {}) {
    return lt::Bytes(lt::Movie(kWidth, kHeight, frames, layers, assets));
}

} // namespace

QList<HostileMovie> HostileMovies(int frames) {
    QList<HostileMovie> movies;
    const QByteArray picture = smallPicture();
    // The id "p" is what the layers below name as their reference.
    const QJsonArray pictureAsset{embedded("p", picture, 16, 16)};

    // Scaled far beyond the frame: sizes in device pixels that no int holds.
    movies.append({"scale-1e300", movie(frames, {scaledImage("p", 1e300, 0, frames)}, pictureAsset), {}});
    // 2.5e8 percent is a factor of 2.5e6, so the 16-pixel picture becomes 4e7 pixels wide and its
    // area 1.6e15 pixels.
    movies.append(
        {"scale-2.5e8-percent", movie(frames, {scaledImage("p", 2.5e8, 0, frames)}, pictureAsset), {}});
    // Turned by 30 degrees, the picture's edges no longer run along the pixel rows, so it cannot
    // be drawn as a plain upright rectangle.
    movies.append({"scale-2.5e8-percent-turned",
                   movie(frames, {scaledImage("p", 2.5e8, 30, frames)}, pictureAsset),
                   {}});

    // A small picture declaring 16384 x 16384: weighed at what it declares, shown or not.
    const QJsonArray hugeAsset{embedded("p", picture, 16384, 16384)};
    // 16384 x 16384 is 268435456 pixels, or 1 GiB at four bytes each, though the PNG inside is
    // still 16 x 16. The expected reason must contain the word for pixels.
    movies.append({"declared-16384-used", movie(frames, {scaledImage("p", 100, 0, frames)}, hugeAsset),
                   QStringLiteral("像素")});
    // The only layer here is the background, and nothing refers to "p"; the movie is still
    // expected to be refused for its asset.
    movies.append(
        {"declared-16384-unused", movie(frames, {background(frames)}, hugeAsset), QStringLiteral("像素")});

    // A red picture whose header fails its CRC: Qt refuses it, a lax decoder would show it.
    QImage red(32, 32, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QByteArray badCrc = png(red);
    // A PNG starts with 8 bytes of signature, then 4 of length, 4 of type and 13 of IHDR data, so
    // the CRC begins at byte 8 + 4 + 4 + 13 = 29. XOR with a value other than 0 always changes the
    // byte.
    badCrc[29] = char(badCrc[29] ^ 0x5a); // the IHDR chunk's CRC
    // The picture lies above the background. At 1100 percent its 32 pixels become 352, and with
    // the anchor at (8, 8) its corner sits at (88, 56), so a decoder that accepted it would paint
    // red from there to the right and bottom edges. The movie itself is expected to load and draw.
    movies.append({"bad-crc-png",
                   movie(frames, {scaledImage("p", 1100, 0, frames), background(frames)},
                         QJsonArray{embedded("p", badCrc, 32, 32)}),
                   {},
                   true});

    // Tens of thousands of points.
    movies.append(
        {"cubic-star-33000-points",
         movie(frames, {shapeLayer({QJsonObject{{"ty", "gr"},
                                                {"it", QJsonArray{star(16500, true), fill(1, 0.5, 0)}}}},
                                   frames)}),
         {}});
    QJsonArray vertices, in, out;
    for (int i = 0; i < 33000; ++i) {
        // The vertices stay on the stage: x within 176 ± 170 and y within 144 ± 140. A step of
        // 0.019 keeps neighbours close together while the curve crosses itself many times over.
        const double t = i * 0.019;
        vertices.append(QJsonArray{kWidth / 2.0 + 170 * std::cos(t) * std::sin(t * 0.37),
                                   kHeight / 2.0 + 140 * std::sin(t * 1.3)});
        in.append(QJsonArray{-900 * std::sin(t), 700 * std::cos(t)});
        // Handles are relative to their vertex, and the outgoing one is the exact opposite of the
        // incoming one, so the curve passes smoothly through each vertex. Up to 900 units long,
        // they pull the curve far outside the stage.
        out.append(QJsonArray{900 * std::sin(t), -700 * std::cos(t)});
    }
    const QJsonObject path{{"ty", "sh"},
                           {"ks", fixed(QJsonObject{{"c", true}, {"v", vertices}, {"i", in}, {"o", out}})}};
    movies.append(
        {"cubic-path-33000-points",
         movie(frames, {shapeLayer({QJsonObject{{"ty", "gr"}, {"it", QJsonArray{path, fill(0.3, 1, 0.4)}}}},
                                   frames)}),
         {}});
    // 5000 tips give 10000 straight-edged points; the load here is stroking the corners rather
    // than flattening curves.
    movies.append(
        {"star-stroke-10000-points",
         movie(frames,
               {shapeLayer({QJsonObject{{"ty", "gr"}, {"it", QJsonArray{star(5000, false), stroke(3)}}}},
                           frames)}),
         {}});
    // Keeps the outline from 5 to 70 percent of its length, so the length of all 98000 edges has
    // to be known before a cut can be placed. It stands after the star in the group because a trim
    // works on the shapes listed before it.
    const QJsonObject trim{{"ty", "tm"}, {"s", fixed(5)}, {"e", fixed(70)}, {"o", fixed(0)}, {"m", 1}};
    movies.append(
        {"trimmed-path-98000-points",
         movie(frames, {shapeLayer({QJsonObject{{"ty", "gr"},
                                                {"it", QJsonArray{star(49000, false), trim, stroke(2)}}}},
                                   frames)}),
         {}});

    // Ten thousand opaque copies, each hiding what is drawn before it.
    const QJsonObject rect{{"ty", "rc"},
                           {"d", 1},
                           {"p", fixed(QJsonArray{20, 144})},
                           {"s", fixed(QJsonArray{30, 200})},
                           {"r", fixed(0)}};
    // Each copy moves 0.031 pixels further right. The rectangle spans x 5 to 35, and the last copy
    // is shifted by 9999 * 0.031, about 310, so it ends near 345 and still lies on the stage.
    // Start and end opacity are both 100, so no copy lets an earlier one show through.
    const QJsonObject copies{{"ty", "rp"},
                             {"c", fixed(10000)},
                             {"o", fixed(0)},
                             {"tr", QJsonObject{{"ty", "tr"},
                                                {"p", fixed(QJsonArray{0.031, 0})},
                                                {"a", fixed(QJsonArray{0, 0})},
                                                {"s", fixed(QJsonArray{100, 100})},
                                                {"r", fixed(0)},
                                                {"so", fixed(100)},
                                                {"eo", fixed(100)}}}};
    movies.append(
        {"repeater-10000-copies",
         movie(frames,
               {shapeLayer({QJsonObject{{"ty", "gr"}, {"it", QJsonArray{rect, fill(0.9, 0.9, 0.2), copies}}}},
                           frames)}),
         {}});
    return movies;
}

QString TemplateSourceFolder(const QString& dir, const QString& name, const QByteArray& movieJson,
                             int frames) {
    const QString src = dir + QLatin1Char('/') + name;
    TempDrive::writeFile(src + QStringLiteral("/movie.json"), movieJson);
    // The movie is named relative to the folder. The stage size and `frames` are written here a
    // second time, so `frames` should be the count the movie was built with.
    const QJsonObject manifest{
        {"name", name},
        {"durationFrames", frames},
        {"frameRate", 25},
        {"width", kWidth},
        {"height", kHeight},
        {"movie", "movie.json"},
        {"backgrounds", QJsonArray{}},
        {"songs", QJsonArray{}},
        {"lyrics", QJsonArray{}},
        {"slots",
         QJsonArray{QJsonObject{{"name", "zp1.jpg"}, {"type", "jpg"}, {"width", 176}, {"height", 96}}}}};
    TempDrive::writeFile(src + QStringLiteral("/template.json"), QJsonDocument(manifest).toJson());
    return src;
}

// The JSON is first written to dir/<name>/movie.json, because the package writer is given a file
// path rather than bytes; that folder stays beside the finished package. `frames` should match the
// count passed to HostileMovies.
QString HostilePackage(const QString& dir, const HostileMovie& movie, int frames) {
    const QString src = dir + QLatin1Char('/') + movie.name;
    QDir().mkpath(src);
    TemplateSource source;
    source.name = movie.name;
    source.durationFrames = frames;
    source.width = kWidth;
    source.height = kHeight;
    source.movieFile = TempDrive::writeFile(src + QStringLiteral("/movie.json"), movie.json);
    // The same slot as in the manifest of TemplateSourceFolder, so both forms of a movie offer one
    // 176 x 96 photo.
    source.slots.append({QStringLiteral("zp1.jpg"), QStringLiteral("jpg"), 176, 96});
    const QString package = dir + QLatin1Char('/') + movie.name + QStringLiteral(".mpg");
    return WritePackage(source, package, QString()) ? package : QString();
}

} // namespace lumivex::test

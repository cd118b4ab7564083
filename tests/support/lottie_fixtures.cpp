/*
 * Assembles small Lottie movies as Qt JSON objects. The private helpers make property values,
 * either constant or running between two keyframes, and a layer's transform is put together from
 * them. The layer and asset functions return objects for the caller to place in the arrays given
 * to the movie function, and the last step turns the result into bytes. An image layer finds its
 * asset by id, so both must be given the same one.
 */
#include "support/lottie_fixtures.h"

#include <QJsonDocument>

namespace lumivex::test::lottie {

namespace {

// "a" 0 marks a constant, whose "k" is the value itself; an animated property has "a" 1 and a list
// of keyframes in "k".
QJsonObject fixed(const QJsonValue& v) {
    return {{"a", 0}, {"k", v}};
}

QJsonArray xy(double x, double y) {
    return {x, y};
}

// Two keyframes from `from` at frame 0 to `to` at the last frame.
QJsonObject ramp(const QJsonArray& from, const QJsonArray& to, int frames) {
    // Both handles lie at (0.5, 0.5), on the diagonal of the easing curve, so the change is even:
    // halfway through the frames the value is halfway too.
    const QJsonObject ease{{"x", QJsonArray{0.5}}, {"y", QJsonArray{0.5}}};
    // The last key has only a start value, since no segment follows it.
    return {{"a", 1},
            {"k", QJsonArray{QJsonObject{{"t", 0}, {"s", from}, {"e", to}, {"i", ease}, {"o", ease}},
                             QJsonObject{{"t", frames}, {"s", to}}}}};
}

QJsonObject transform(const QJsonObject& position, const QJsonObject& scale, const QJsonObject& rotation,
                      const QJsonObject& opacity) {
    // The anchor is the layer's top-left corner, so `position` places that corner, and scaling and
    // turning happen around it. A caller that wants another pivot has to replace "a".
    return {{"a", fixed(xy(0, 0))}, {"p", position}, {"s", scale}, {"r", rotation}, {"o", opacity}};
}

} // namespace

QJsonObject Movie(int w, int h, int frames, const QJsonArray& layers, const QJsonArray& assets, double rate) {
    // "op" is the first frame no longer shown, so `frames` 3 plays frames 0, 1 and 2.
    return {{"v", "5.5.2"}, {"fr", rate},      {"ip", 0},  {"op", frames},     {"w", w},
            {"h", h},       {"nm", "fixture"}, {"ddd", 0}, {"assets", assets}, {"layers", layers}};
}

QJsonObject ColourLayer(int index, const QList<QColor>& colours, int frames, int x, int y, int w, int h) {
    QJsonArray keys;
    // Key k stands at frame k and "h" 1 holds it, so colours switch without blending. With three
    // colours, frame 2 and all later frames show the third. `colours` needs at least one entry.
    for (int k = 0; k < colours.size(); ++k) {
        const QColor& c = colours[k];
        keys.append(QJsonObject{{"t", k}, {"s", QJsonArray{c.redF(), c.greenF(), c.blueF(), 1}}, {"h", 1}});
    }
    // A single colour becomes a constant, taken out of the one key just built.
    const QJsonObject colour =
        colours.size() == 1 ? fixed(keys[0].toObject()["s"]) : QJsonObject{{"a", 1}, {"k", keys}};
    // A Lottie rectangle is placed by its centre: x 10 and w 20 give 20. The group's own transform
    // comes last, after the shape and its fill.
    const QJsonArray items{QJsonObject{{"ty", "rc"},
                                       {"d", 1},
                                       {"p", fixed(xy(x + w / 2.0, y + h / 2.0))},
                                       {"s", fixed(xy(w, h))},
                                       {"r", fixed(0)}},
                           QJsonObject{{"ty", "fl"}, {"c", colour}, {"o", fixed(100)}, {"r", 1}},
                           QJsonObject{{"ty", "tr"},
                                       {"p", fixed(xy(0, 0))},
                                       {"a", fixed(xy(0, 0))},
                                       {"s", fixed(xy(100, 100))},
                                       {"r", fixed(0)},
                                       {"o", fixed(100)}}};
    return {{"ddd", 0},
            {"ind", index},
            {"ty", 4},
            {"nm", QStringLiteral("colour%1").arg(index)},
            {"sr", 1},
            {"ao", 0},
            {"ip", 0},
            {"op", frames},
            {"st", 0},
            {"bm", 0},
            {"ks", transform(fixed(xy(0, 0)), fixed(xy(100, 100)), fixed(0), fixed(100))},
            {"shapes", QJsonArray{QJsonObject{{"ty", "gr"}, {"it", items}}}}};
}

QJsonObject ImageAsset(const QString& id, const QString& file, int w, int h) {
    // "e" 0 says the picture is a file of its own, and with "u" empty its name is taken as it
    // stands.
    return {{"id", id}, {"w", w}, {"h", h}, {"u", ""}, {"p", file}, {"e", 0}};
}

QJsonObject ImageLayer(int index, const QString& refId, int frames, double x, double y, double scalePercent,
                       bool moving) {
    // A moving layer goes 30 right and 20 down, grows by a tenth (100 to 110 percent), turns from
    // 0 to 8 degrees and rises from 40 to 100 percent opacity.
    const QJsonObject ks =
        moving ? transform(
                     ramp(xy(x, y), xy(x + 30, y + 20), frames),
                     ramp(xy(scalePercent, scalePercent), xy(scalePercent * 1.1, scalePercent * 1.1), frames),
                     ramp({0}, {8}, frames), ramp({40}, {100}, frames))
               : transform(fixed(xy(x, y)), fixed(xy(scalePercent, scalePercent)), fixed(0), fixed(100));
    return {{"ddd", 0}, {"ind", index}, {"ty", 2},      {"nm", refId}, {"refId", refId}, {"sr", 1},
            {"ao", 0},  {"ip", 0},      {"op", frames}, {"st", 0},     {"bm", 0},        {"ks", ks}};
}

QByteArray Bytes(const QJsonObject& movie) {
    // QJsonObject keeps its keys sorted, so equal movies give equal bytes whatever order the keys
    // were set in.
    return QJsonDocument(movie).toJson(QJsonDocument::Compact);
}

} // namespace lumivex::test::lottie

/*
 * Builds the small inputs that render tests need and counts pixels in a rendered frame. A template
 * package starts as movie JSON, goes through WriteText into a source folder and is then packed by
 * WritePackage with a slot list that matches the JSON; photos are flat-colour JPGs. The writers
 * create missing folders, throw std::runtime_error on failure and return the path, so a call can
 * stand directly as an argument.
 */
#include "render_fixtures.h"

#include "templates/package_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace lumivex::test {

namespace {

// With the anchor at 0,0 and scale 100, (x, y) is where the layer's top left corner lands.
QString Transform(double x, double y) {
    return QStringLiteral(R"({"a":{"a":0,"k":[0,0]},"p":{"a":0,"k":[%1,%2]},"s":{"a":0,"k":[100,100]},)"
                          R"("r":{"a":0,"k":0},"o":{"a":0,"k":100}})")
        .arg(x)
        .arg(y);
}

} // namespace

QString WriteText(const QString& path, const QByteArray& utf8) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(utf8) != utf8.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

int LyricPixels(const QImage& frame, const QColor& colour, int beforeX) {
    int n = 0;
    // The band is given on a 352 x 288 stage and scaled to the frame: at 880 x 720 both factors
    // are 2.5, so rows 620 to 689 are scanned.
    const double sy = frame.height() / 288.0;
    const double sx = frame.width() / 352.0;
    for (int y = int(248 * sy); y < int(276 * sy) && y < frame.height(); ++y)
        for (int x = 0; x < std::min(frame.width(), int(beforeX * sx)); ++x) {
            const QColor c = frame.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
                std::abs(c.blue() - colour.blue()) < 60)
                ++n;
        }
    return n;
}

QString MakeTemplatePackage(const QString& dir, const TinyTemplate& t) {
    const QString src = dir + QStringLiteral("/src_") + t.name;
    // For 176 x 144 the slot is 88 x 48; placed at x = 176 / 4 = 44, y = 4, it is centred and ends
    // at row 52, above the middle.
    const int sw = t.width / 2, sh = t.height / 3;
    // The photo layer comes first because earlier layers are drawn on top; the solid would
    // otherwise cover it.
    const QString movie =
        QStringLiteral(R"({"v":"5.5.2","fr":25,"ip":0,"op":%1,"w":%2,"h":%3,)"
                       R"("assets":[{"id":"p1","w":%4,"h":%5,"u":"","p":"zp1.jpg","e":0}],"layers":[)"
                       R"({"ty":2,"refId":"p1","ind":1,"ip":0,"op":%1,"st":0,"ks":%6},)"
                       R"({"ty":1,"sc":"%7","sw":%2,"sh":%3,"ind":2,"ip":0,"op":%1,"st":0,"ks":%8}]})")
            .arg(t.frames)
            .arg(t.width)
            .arg(t.height)
            .arg(sw)
            .arg(sh)
            .arg(Transform(t.width / 4, 4), t.background.name(), Transform(0, 0));
    WriteText(src + QStringLiteral("/movie.json"), movie.toUtf8());

    TemplateSource source;
    source.name = t.name;
    source.durationFrames = t.frames;
    source.width = t.width;
    source.height = t.height;
    source.movieFile = src + QStringLiteral("/movie.json");
    // File name and size repeat the "p1" asset in the JSON, so change both together.
    source.slots.append({QStringLiteral("zp1.jpg"), QStringLiteral("jpg"), sw, sh});
    if (!t.songFile.isEmpty())
        source.songs.append({QStringLiteral("tune"), QStringLiteral("MP3"), t.songFile, QStringLiteral("0"),
                             QStringLiteral("0")});
    if (!t.lyricFile.isEmpty())
        source.lyrics.append({QStringLiteral("tune"), QStringLiteral("LRC"), t.lyricFile});
    const QString out = dir + QLatin1Char('/') + t.name + QStringLiteral(".mpg");
    if (const Result<void> written = WritePackage(source, out, QString()); !written)
        throw std::runtime_error("cannot pack: " + written.detail().toStdString());
    return out;
}

QStringList MakePhotos(const QString& dir, int count) {
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << MakePhoto(dir + QStringLiteral("/photo%1.jpg").arg(i), 320 + 40 * i, 240,
                           QColor(240, 200, 40));
    return files;
}

QString MakePhoto(const QString& path, int w, int h, const QColor& colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QDir().mkpath(QFileInfo(path).path());
    if (!img.save(path, "JPG", 95))
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

} // namespace lumivex::test

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Movies that ask the player for more than any template should: huge scales, huge declared
// pictures, a picture only a lax decoder reads, paths of tens of thousands of points, thousands of
// copies. Each is small text (most a few hundred bytes), built the same way every time.
namespace lumivex::test {

struct HostileMovie {
    QString name; // also its file name in the fuzz corpus: hostile-<name>.json
    QByteArray json;
    // What becomes of it: refused at load (the reason's words), or drawn (empty).
    QString refusal;
    // A picture that must not show: drawn only by a decoder that skipped the checks (red).
    bool hiddenRed = false;
};

// The movies at 352 x 288, `frames` frames long.
QList<HostileMovie> HostileMovies(int frames = 3);

// A packer's source folder dir/<name> for the movie: movie.json and its template.json (352 x 288,
// `frames` long, one 176 x 96 photo slot "zp1.jpg"); returns the folder.
QString TemplateSourceFolder(const QString& dir, const QString& name, const QByteArray& movieJson,
                             int frames);

// The movie as the template package dir/<name>.mpg (352 x 288, `frames` long, one 176 x 96 photo
// slot), written without the packer's checks as another packer might; returns its path, or an
// empty string when it cannot be written.
QString HostilePackage(const QString& dir, const HostileMovie& movie, int frames);

// Whether `json` is small enough to be kept in the fuzz corpus.
inline bool CorpusSized(const QByteArray& json) {
    return json.size() <= 8192;
}

} // namespace lumivex::test

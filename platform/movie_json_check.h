#pragma once

#include "model/error.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <functional>

namespace lumivex {

// Bounds on what a movie may ask of the player, after rlottie's own hardening: a repeater
// makes at most kMaxRepeaterCopies copies; layers, shapes and path points, every copy and every
// use of a precomposition counted, weigh at most kMaxMovieWork in all; precompositions nest at
// most kMaxMovieDepth deep; the pictures of the movie hold at most kMaxMovieImagePixels pixels
// in all; a movie lasts at most kMaxMovieFrames frames (three hours at 25 a second).
inline constexpr int kMaxRepeaterCopies = 10000;
inline constexpr double kMaxMovieWork = 100000;
inline constexpr int kMaxMovieDepth = 32;
inline constexpr qint64 kMaxMovieImagePixels = 64LL * 1024 * 1024;
inline constexpr int kMaxMovieFrames = 270000;
inline constexpr qsizetype kMaxMovieBytes = 16 * 1024 * 1024;

// Checks that bytes look like a Lottie movie before rlottie sees them, and writes them out again
// the way rlottie reads them best. The check: a JSON object with a positive stage size, a frame
// rate, at least one frame and a layer list (rlottie trusts its input more than outside files
// deserve), within the bounds above. Image assets: a file path (`resourceFolder` + "u" + "p", as
// rlottie builds it) must stay inside `resourceFolder`; a picture counts at its own size when
// its file exists or it is embedded, else at the size the movie declares for it (a slot's photo
// still to come). The rewrite: compact, with "ty" as the first key of every object, because
// rlottie ignores a shape whose type comes after its other keys (JSON writers that sort keys do
// that). A Format error saying why when the bytes are not a movie, a Picture error when a
// picture beside it cannot be read.
// `edit`, if given, may change the checked movie (its assets, its layers) before it is written,
// and hand over pictures to embed, by index in the asset list: each is written out as that
// asset's "p", a PNG data URI, straight from the picture rather than as megabytes of text in the
// tree.
// With `variant` and `variantJson`, a second movie is written into `variantJson`: the edited one
// (and its pictures) as `variant` changes it further, unless it answers false.
using MoviePictures = QHash<qsizetype, QImage>;
using MovieEdit = std::function<void(QJsonObject& movie, MoviePictures& pictures)>;
using MovieVariant = std::function<bool(QJsonObject& movie, MoviePictures& pictures)>;
Result<QByteArray> PrepareMovieJson(const QByteArray& json, const MovieEdit& edit = {},
                                    const QString& resourceFolder = QString(),
                                    const MovieVariant& variant = {}, QByteArray* variantJson = nullptr);

} // namespace lumivex

#pragma once

#include "platform/movie_json_check.h"

#include <QJsonObject>
#include <QString>
#include <functional>

namespace lumivex {

// Pictures resampled for drawing stay within these bounds: one picture, and all of a movie's.
inline constexpr qint64 kMaxDrawnImagePixels = 4LL * 1024 * 1024;
inline constexpr qint64 kMaxDrawnMoviePixels = 16LL * 1024 * 1024;

// Fits the pictures of a movie's image assets (the prepared movie, before rlottie reads it) to
// the size they are drawn at. An image asset is drawn at the size the movie declares for it (its
// w and h) whatever the picture's own pixel size, and rlottie fetches the nearest picture pixel
// for every drawn pixel, so a picture of another size than the drawn one blocks or aliases. With
// `drawScale` (drawn pixels per stage pixel) above 1, an asset's picture is resampled smoothly,
// once, to its declared size times that scale (within the bounds above) and the layers showing
// it get the inverse scale, so they cover the same place; otherwise, or when a layer cannot take
// the inverse scale (it parents other layers, or its masks grow), to the declared size. Pictures
// are handed over in `pictures`, to be embedded when the movie is written; those that Qt cannot
// read are left to rlottie.
void FitMovieImages(QJsonObject& movie, const QString& folder, double drawScale, MoviePictures& pictures);

// For the movie as the tree drawing reads it (after FitMovieImages): each image asset's picture,
// handed over in `pictures` or else read from its file or data at its declared size, is offered
// to `standIn`, and where that gives a picture back, embedded as that picture instead. Pictures
// Qt cannot read are left as they are.
void StandInMovieImages(QJsonObject& movie, const QString& folder, MoviePictures& pictures,
                        const std::function<QImage(const QImage& picture)>& standIn);

// Multiplies the x and y of an animatable point property ("a", "s", "p"): a fixed value, or every
// keyframe's start and end (and its path tangents). False when it is of another form.
bool ScaleMovieProperty(QJsonObject& property, double fx, double fy);

} // namespace lumivex

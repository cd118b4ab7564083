#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace lumivex {

// Checks that bytes look like a Lottie movie before rlottie sees them, and writes them out again
// the way rlottie reads them best. The check: a JSON object with a positive stage size, a frame
// rate, at least one frame and a layer list (rlottie trusts its input more than outside files
// deserve). The rewrite: compact, with "ty" as the first key of every object, because rlottie
// ignores a shape whose type comes after its other keys (JSON writers that sort keys do that).
// Nothing when the bytes are not a movie; `problem` (if given) then says why.
// `editAsset`, if given, may change each entry of the top-level "assets" list before it is written.
using MovieAssetEdit = std::function<void(QJsonObject& asset)>;
std::optional<QByteArray> PrepareMovieJson(const QByteArray& json, QString* problem = nullptr,
                                           const MovieAssetEdit& editAsset = {});

} // namespace lumivex

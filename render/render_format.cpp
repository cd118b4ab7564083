#include "render/render_format.h"

#include "platform/mcl.h"

namespace lumivex {

std::optional<RenderFormat> RenderFormatFor(const QString& word) {
    if (word == QLatin1String("VCD"))
        return RenderFormat{word, QStringLiteral(".mpg"), kMclPresetVcd};
    if (word == QLatin1String("SVCD"))
        return RenderFormat{word, QStringLiteral(".mpg"), kMclPresetSvcd};
    if (word == QLatin1String("DVD"))
        return RenderFormat{word, QStringLiteral(".mpg"), kMclPresetDvd};
    if (word == QLatin1String("AVI"))
        return RenderFormat{word, QStringLiteral(".avi"), -1};
    return std::nullopt;
}

QString RenderOutputPath(const QString& chosenName, const RenderFormat& format) {
    if (chosenName.endsWith(format.extension, Qt::CaseInsensitive))
        return chosenName;
    return chosenName + format.extension;
}

} // namespace lumivex

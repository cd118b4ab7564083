/*
 * Turns the user's format word and settings into what the encoder needs. RenderFormatFor gives the
 * extension and preset, which RenderOutputFormat combines with the TV standard and first stage,
 * and RenderOutputPath uses the extension for the file name.
 */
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
    if (word == QLatin1String("MP4"))
        return RenderFormat{word, QStringLiteral(".mp4"), kMclPresetMp4};
    // The negative preset is a marker: RenderOutputFormat tests for it before any preset lookup.
    if (word == QLatin1String("AVI"))
        return RenderFormat{word, QStringLiteral(".avi"), -1};
    return std::nullopt;
}

// A `chosen` other than 720 or 1080 falls back to the quality setting: 0 with quality 1 gives
// 1080.
int RenderMp4Lines(int qualitySetting, int chosen) {
    if (chosen == 720 || chosen == 1080)
        return chosen;
    return qualitySetting == 1 ? 1080 : 720;
}

MclOutputFormat RenderOutputFormat(const RenderFormat& format, const QString& tvStandard, QSize firstStage,
                                   int mp4Lines) {
    const StageShape shape = StageShapeOf(firstStage);
    const int standard = tvStandard == QLatin1String("NTSC") ? kMclStandardNtsc : kMclStandardPal;
    if (format.preset < 0)
        return MclAviFormat(standard, shape);
    if (format.preset == kMclPresetMp4) {
        // Its frame rate follows the first template's stage, not the disc setting.
        const int stageStandard =
            MclIsNtscStage(firstStage.width(), firstStage.height()) ? kMclStandardNtsc : kMclStandardPal;
        return MclPresetFormat(format.preset, stageStandard, mp4Lines, shape).value_or(MclAviFormat());
    }
    return MclPresetFormat(format.preset, standard, 0, shape).value_or(MclAviFormat());
}

// The ending is matched in any case: for DVD, "a.MPG" stays, while "a.mp4" becomes "a.mp4.mpg".
QString RenderOutputPath(const QString& chosenName, const RenderFormat& format) {
    if (chosenName.endsWith(format.extension, Qt::CaseInsensitive))
        return chosenName;
    return chosenName + format.extension;
}

} // namespace lumivex

#pragma once

#include "platform/mcl_presets.h"

#include <QSize>
#include <QString>
#include <optional>

namespace lumivex {

// The output formats of a render, by their words "VCD", "SVCD", "DVD", "MP4", "AVI".
struct RenderFormat {
    QString word;
    QString extension; // ".mpg", ".mp4" or ".avi"
    int preset;        // conversion preset, -1 for AVI (none)
};

// nullopt for any other word.
std::optional<RenderFormat> RenderFormatFor(const QString& word);

// Lines of an MP4 render: `chosen` (720 or 1080) when given, else 1080 at high quality
// (setting 1) and 720 otherwise.
int RenderMp4Lines(int qualitySetting, int chosen = 0);

// The conversion's output settings for the format, the TV standard ("NTSC", anything else PAL)
// and an album whose first template's stage is `firstStage` (its shape: 4:3, 16:9 or 9:16):
// the disc presets, MP4 with `mp4Lines` (see RenderMp4Lines) at the frame rate of the stage's
// TV system, AVI at its standard size.
MclOutputFormat RenderOutputFormat(const RenderFormat& format, const QString& tvStandard,
                                   QSize firstStage = {}, int mp4Lines = 0);

// The chosen name plus the format's extension, unless the name already ends in it
// (compared without regard to case), so "album.mpg" stays "album.mpg".
QString RenderOutputPath(const QString& chosenName, const RenderFormat& format);

} // namespace lumivex

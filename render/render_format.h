#pragma once

#include <QString>
#include <optional>

namespace lumivex {

// The four output formats of a render, by their words "VCD", "SVCD", "DVD", "AVI".
struct RenderFormat {
    QString word;
    QString extension; // ".mpg" or ".avi"
    int preset;        // conversion preset, -1 for AVI (none)
};

// nullopt for any other word.
std::optional<RenderFormat> RenderFormatFor(const QString& word);

// The chosen name plus the format's extension, unless the name already ends in it
// (compared without regard to case), so "album.mpg" stays "album.mpg".
QString RenderOutputPath(const QString& chosenName, const RenderFormat& format);

} // namespace lumivex

#pragma once

#include <QString>
#include <optional>

namespace lumivex {

class MoviePlayer;
class TextTable;

// The placement values stored with a lyric in use, as text: position mode ("1"/"5" left edge at
// x, "2"/"4" centred on the 352-pixel stage, "3" ending 5 pixels before the right edge), size,
// colour ("0xFFFFFF"), x and y in stage pixels.
struct LyricPlacement {
    QString mode = QStringLiteral("2");
    QString size = QStringLiteral("20");
    QString colour = QStringLiteral("0xFFFFFF");
    QString x = QStringLiteral("5");
    QString y = QStringLiteral("250");
    // Karaoke: "1" sweeps the sung part of the line in the highlight colour (written as the
    // colour is); anything else leaves the line in its colour.
    QString karaoke = QStringLiteral("0");
    QString highlight = QStringLiteral("0xFFFF00");

    bool karaokeOn() const { return karaoke == QLatin1String("1"); }
    bool operator==(const LyricPlacement&) const = default;

    // A lyric selection row: sub-items 4 to 8, then karaoke and highlight (9, 10) when the row
    // has them.
    static LyricPlacement fromSelectionRow(const TextTable& table, int row);
    // The lyric preview's placement row: caption = mode, sub-items 0 to 3 = size, colour, x, y,
    // 4 and 5 = karaoke, highlight.
    static LyricPlacement fromPreviewRow(const TextTable& table, int row);
};

// Integer text as the placement values hold it: decimal, or hexadecimal with "0x" or "$";
// an optional sign. Nothing when the text is not such a number or leaves the 32-bit range.
std::optional<int> ReadPlacementInteger(const QString& text);

// Hands a placement to the player as the variables LRC_x, LRC_y, LRC_geciyanse, LRC_gecidaxiao,
// all as decimal text; the centred and right modes read the line width "tt2", so the caller sets
// LRC_geci first. A value that is not a number leaves its variable as it was; returns false then.
bool ApplyLyricPlacement(const LyricPlacement& placement, MoviePlayer& player);

} // namespace lumivex

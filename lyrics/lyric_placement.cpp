/*
 * Reads lyric placements out of table rows and hands them to the movie player. Values stay text
 * until ApplyLyricPlacement parses them through ReadPlacementInteger; it skips a variable whose
 * value fails and carries on with the next. The two row readers differ in their columns and share
 * ReadKaraoke for the optional last two cells.
 */
#include "lyrics/lyric_placement.h"

#include "model/integer_text.h"
#include "model/table_columns.h"
#include "model/text_table.h"
#include "platform/movie_player.h"

#include <limits>

namespace lumivex {

namespace {

constexpr int kStageWidth = 352;
constexpr int kRightMargin = 5;

} // namespace

namespace {

// Rows stored before the karaoke cells existed read as karaoke off, default highlight.
void ReadKaraoke(LyricPlacement& p, const QString& karaoke, const QString& highlight) {
    if (!karaoke.isEmpty())
        p.karaoke = karaoke;
    if (!highlight.isEmpty())
        p.highlight = highlight;
}

} // namespace

LyricPlacement LyricPlacement::fromSelectionRow(const TextTable& table, int row) {
    // The initialisers are positional and must follow the member order mode, size, colour, x, y;
    // karaoke and highlight start from their defaults.
    LyricPlacement p{table.subItem(row, MediaFileColumn::PlacementMode),
                     table.subItem(row, MediaFileColumn::PlacementSize),
                     table.subItem(row, MediaFileColumn::PlacementColour),
                     table.subItem(row, MediaFileColumn::PlacementX),
                     table.subItem(row, MediaFileColumn::PlacementY)};
    ReadKaraoke(p, table.subItem(row, MediaFileColumn::PlacementKaraoke),
                table.subItem(row, MediaFileColumn::PlacementHighlight));
    return p;
}

LyricPlacement LyricPlacement::fromPreviewRow(const TextTable& table, int row) {
    LyricPlacement p{table.caption(row), table.subItem(row, PreviewPlacementColumn::Size),
                     table.subItem(row, PreviewPlacementColumn::Colour),
                     table.subItem(row, PreviewPlacementColumn::X),
                     table.subItem(row, PreviewPlacementColumn::Y)};
    ReadKaraoke(p, table.subItem(row, PreviewPlacementColumn::Karaoke),
                table.subItem(row, PreviewPlacementColumn::Highlight));
    return p;
}

std::optional<int> ReadPlacementInteger(const QString& text) {
    const std::optional<qlonglong> value = ReadIntegerText(text);
    // The range is checked on the 64-bit value, before the cast could change it: 2147483648 gives
    // nothing.
    if (!value || *value > std::numeric_limits<int>::max() || *value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(*value);
}

bool ApplyLyricPlacement(const LyricPlacement& placement, MoviePlayer& player) {
    bool allRead = true;
    // Numbers are written back in decimal, so the text 0xFFFFFF reaches the movie as 16777215.
    auto hand = [&](const char* name, const QString& text) {
        if (const auto v = ReadPlacementInteger(text))
            player.setVariable(QLatin1String(name), QString::number(*v));
        else
            allRead = false;
    };
    const auto mode = ReadPlacementInteger(placement.mode);
    if (!mode)
        allRead = false;
    // An unreadable mode becomes 0, which matches no branch, so LRC_x keeps its value; a readable
    // mode outside 1 to 5 does the same without making the result false.
    const int m = mode.value_or(0);
    if (m == 1 || m == 5) {
        hand("LRC_x", placement.x);
    } else if (m == 2 || m == 4 || m == 3) {
        // For a width of 100, mode 3 gives 352 - 100 - 5 = 247, and modes 2 and 4 give 252 / 2 =
        // 126; a centred width of 400 gives -24.
        const auto w = ReadPlacementInteger(player.getVariable(QStringLiteral("tt2")));
        if (w) {
            // Integer division truncates toward zero, as the centring expects.
            const int x = m == 3 ? kStageWidth - *w - kRightMargin : (kStageWidth - *w) / 2;
            player.setVariable(QStringLiteral("LRC_x"), QString::number(x));
        } else {
            allRead = false;
        }
    }
    hand("LRC_y", placement.y);
    hand("LRC_geciyanse", placement.colour);
    hand("LRC_gecidaxiao", placement.size);
    return allRead;
}

} // namespace lumivex

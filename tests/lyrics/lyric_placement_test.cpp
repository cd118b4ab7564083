/*
 * Gives a movie player a line width in tt2, applies a LyricPlacement and reads back the LRC_
 * variables. Placement values travel as text, from table cells through integer parsing to decimal
 * text in the player, and the tests cover each stretch of that path. The horizontal position can
 * depend on tt2 as well as on the mode, so the player must hold the width before the placement is
 * applied.
 */
#include "lyrics/lyric_placement.h"
#include "lyrics/lyric_selection.h"
#include "model/project.h"
#include "model/text_table.h"
#include "platform/movie_player.h"

#include <gtest/gtest.h>

namespace lumivex {
namespace {

struct Handed {
    QString x, y, colour, size;
};

Handed apply(const LyricPlacement& placement, const QString& tt2, bool* allRead = nullptr) {
    MoviePlayer player;
    player.setVariable("LRC_x", "77"); // left as it was by unknown modes
    player.setVariable("tt2", tt2);
    const bool ok = ApplyLyricPlacement(placement, player);
    if (allRead)
        *allRead = ok;
    return {player.getVariable("LRC_x"), player.getVariable("LRC_y"), player.getVariable("LRC_geciyanse"),
            player.getVariable("LRC_gecidaxiao")};
}

LyricPlacement withMode(const QString& mode) {
    LyricPlacement p;
    p.mode = mode;
    return p;
}

TEST(ApplyLyricPlacement, DefaultPlacementCentresTheLine) {
    const Handed h = apply(LyricPlacement{}, "100");
    // The stage is 352 wide and the default mode centres: (352 - 100) / 2 = 126.
    EXPECT_EQ(h.x, "126");
    EXPECT_EQ(h.y, "250");
    EXPECT_EQ(h.colour, "16777215"); // "0xFFFFFF" handed over as decimal text
    EXPECT_EQ(h.size, "20");
}

// Modes 2 and 4 centre the line, mode 3 puts its right edge 5 short of 352, and mode 1 takes the
// stored x whatever the width. A line wider than the stage gets a negative x: (352 - 360) / 2 =
// -4.
TEST(ApplyLyricPlacement, ModesPlaceTheLeftEdge) {
    struct Case {
        QString mode, tt2, x;
    };
    const Case cases[] = {
        {"2", "100", "126"}, {"4", "100", "126"},   {"2", "353", "0"},   // -1 div 2 truncates toward zero
        {"2", "360", "-4"},  {"4", "101", "125"},   {"3", "100", "247"}, // 352 - 100 - 5
        {"3", "400", "-53"}, {"1", "100", "5"},     {"5", "100", "5"},
        {"1", "999", "5"},   {"0", "100", "77"},    {"6", "100", "77"}, // other modes: unchanged
        {"-2", "100", "77"}, {"0x2", "100", "126"},                     // the mode is an integer too
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply(withMode(c.mode), c.tt2).x, c.x)
            << "mode " << c.mode.toStdString() << " tt2 " << c.tt2.toStdString();
}

// A prefix needs at least one digit behind it and allows no sign, while plain decimals may have a
// sign and blanks around them. A number too large for int is refused, not cut down.
TEST(ApplyLyricPlacement, ReadsHexadecimalWithEitherPrefix) {
    struct Case {
        QString text;
        std::optional<int> value;
    };
    const Case cases[] = {{"0xFFFFFF", 16777215},
                          {"0XFF0000", 16711680},
                          {"$FF", 255},
                          {"$ff", 255},
                          {"255", 255},
                          {" 20 ", 20},
                          {"-5", -5},
                          {"0x", std::nullopt},
                          {"", std::nullopt},
                          {"abc", std::nullopt},
                          {"12a", std::nullopt},
                          {"$", std::nullopt},
                          {"0x-1", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadPlacementInteger(c.text), c.value) << c.text.toStdString();

    LyricPlacement p;
    p.colour = "$FF00";
    p.size = "0x10";
    const Handed h = apply(p, "100");
    EXPECT_EQ(h.colour, "65280");
    EXPECT_EQ(h.size, "16");
}

TEST(ApplyLyricPlacement, ANonNumberLeavesItsVariableAndSaysSo) {
    LyricPlacement p;
    p.mode = "3";
    p.y = "low";
    // Starts as true so that the false checked below must come from the call.
    bool allRead = true;
    // Each value is handed over on its own: mode 3 needs the width, so x keeps its 77, y stays
    // unset, and the size still gets through.
    const Handed h = apply(p, "not a width", &allRead);
    EXPECT_FALSE(allRead);
    EXPECT_EQ(h.x, "77");
    EXPECT_EQ(h.y, "");
    EXPECT_EQ(h.size, "20");
    // Dereferencing the unique_ptr gives an lvalue to pass as the player, which lives until the
    // end of the expression.
    EXPECT_TRUE(ApplyLyricPlacement(LyricPlacement{}, *std::make_unique<MoviePlayer>()));
}

TEST(ApplyLyricPlacement, UsesTheWidthThePlayerLaidOut) {
    MoviePlayer player;
    player.setVariable("LRC_gecidaxiao", "20");
    player.setVariable("LRC_geci", "月亮代表我的心");
    // The player measures the line itself from size and text. The default placement hands over
    // size 20 again, so the width read here still holds when x is worked out.
    const int w = player.getVariable("tt2").toInt();
    ASSERT_GT(w, 0);
    for (const auto& [mode, x] : {std::pair{"2", (352 - w) / 2}, std::pair{"3", 347 - w}}) {
        ASSERT_TRUE(ApplyLyricPlacement(withMode(mode), player));
        EXPECT_EQ(player.getVariable("LRC_x").toInt(), x) << mode;
    }
}

TEST(ApplyLyricPlacement, ReadsTheStoredRows) {
    TextTable selection;
    // caption (path), sub-items 0-3 (name, kind, template row, lyric row), 4-8: mode, size, colour, x, y
    selection.append({"/songs/a.lrc", "", "2", "-1", "-1", "3", "24", "0xFF0000", "9", "200"});
    const LyricPlacement fromSelection = LyricPlacement::fromSelectionRow(selection, 0);
    EXPECT_EQ(fromSelection.mode, "3");
    EXPECT_EQ(fromSelection.size, "24");
    EXPECT_EQ(fromSelection.colour, "0xFF0000");
    EXPECT_EQ(fromSelection.x, "9");
    EXPECT_EQ(fromSelection.y, "200");

    TextTable preview;
    // A preview row begins with the placement: the mode is the caption, and size, colour, x and y
    // are sub-items 0-3.
    preview.append({"1", "16", "$00FF00", "30", "40"});
    const LyricPlacement fromPreview = LyricPlacement::fromPreviewRow(preview, 0);
    const Handed h = apply(fromPreview, "100");
    EXPECT_EQ(h.x, "30");
    EXPECT_EQ(h.y, "40");
    EXPECT_EQ(h.colour, "65280");
    EXPECT_EQ(h.size, "16");
}

TEST(ApplyLyricPlacement, KaraokeCellsAreStoredAndRowsWithoutThemReadAsOff) {
    Project project;
    TextTable& selection = project.form8.suiListView4;
    // A row as it was stored before the karaoke cells existed, and one that has them.
    selection.append({"/songs/a.lrc", "", "2", "-1", "-1", "3", "24", "0xFF0000", "9", "200"});
    selection.append(
        {"/songs/b.lrc", "", "2", "-1", "-1", "2", "20", "0xFFFFFF", "5", "250", "1", "0x0000FF"});
    // Row 0 ends at y, so karaoke reads as off and the highlight falls back to 0xFFFF00. Rows that
    // have the two values keep them in sub-items 9 and 10.
    const LyricPlacement old = LyricPlacement::fromSelectionRow(selection, 0);
    EXPECT_FALSE(old.karaokeOn());
    EXPECT_EQ(old.highlight, "0xFFFF00");
    const LyricPlacement on = LyricPlacement::fromSelectionRow(selection, 1);
    EXPECT_TRUE(on.karaokeOn());
    EXPECT_EQ(on.highlight, "0x0000FF");

    // Storing writes every cell; the row reads back as it was given.
    LyricPlacement placed = old;
    placed.karaoke = QStringLiteral("1");
    placed.highlight = QStringLiteral("0x00FFFF");
    ASSERT_TRUE(StoreLyricPlacement(project, 0, placed));
    // mid(5) skips the path and sub-items 0-3; the row has grown from 10 cells to 12.
    EXPECT_EQ(selection.row(0).mid(5), (QStringList{"3", "24", "0xFF0000", "9", "200", "1", "0x00FFFF"}));
    EXPECT_FALSE(StoreLyricPlacement(project, 2, placed));
}

} // namespace
} // namespace lumivex

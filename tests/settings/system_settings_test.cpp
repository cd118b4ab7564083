/*
 * Moves the three settings bars between positions 0 and 1 and reads the result from the project,
 * from the bar position and from the label. Quality and length mode store the position as a
 * number, but the TV standard is stored as the text PAL or NTSC, so its position has to be worked
 * out from that text.
 */
#include "model/project.h"
#include "settings/system_settings.h"

#include <gtest/gtest.h>

namespace lumivex {
namespace {

TEST(SystemSettings, EachBarSetsItsSettingAndBackAndReportsItsPosition) {
    Project p;
    for (SettingBar bar : {SettingBar::Quality, SettingBar::TvStandard, SettingBar::LengthMode})
        EXPECT_EQ(BarPositionOf(p, bar), 0);

    SetSettingFromBar(p, SettingBar::Quality, 1);
    SetSettingFromBar(p, SettingBar::TvStandard, 1);
    SetSettingFromBar(p, SettingBar::LengthMode, 1);
    EXPECT_EQ(p.qualitySetting, 1);
    EXPECT_EQ(p.tvStandard, QStringLiteral("NTSC"));
    EXPECT_EQ(p.lengthMode, 1);
    for (SettingBar bar : {SettingBar::Quality, SettingBar::TvStandard, SettingBar::LengthMode})
        EXPECT_EQ(BarPositionOf(p, bar), 1);

    // Going back matters as much as going forward: position 0 has to write PAL again, not just
    // leave the text alone.
    SetSettingFromBar(p, SettingBar::TvStandard, 0);
    SetSettingFromBar(p, SettingBar::Quality, 0);
    SetSettingFromBar(p, SettingBar::LengthMode, 0);
    EXPECT_EQ(p.qualitySetting, 0);
    EXPECT_EQ(p.tvStandard, QStringLiteral("PAL"));
    EXPECT_EQ(p.lengthMode, 0);
}

TEST(SystemSettings, BarLabels) {
    EXPECT_EQ(BarLabel(SettingBar::Quality, 0), QStringLiteral("低质量"));
    EXPECT_EQ(BarLabel(SettingBar::Quality, 1), QStringLiteral("高质量"));
    EXPECT_EQ(BarLabel(SettingBar::TvStandard, 0), QStringLiteral("PAL"));
    EXPECT_EQ(BarLabel(SettingBar::TvStandard, 1), QStringLiteral("NTSC"));
    EXPECT_EQ(BarLabel(SettingBar::LengthMode, 0), QStringLiteral("模版长度"));
    EXPECT_EQ(BarLabel(SettingBar::LengthMode, 1), QStringLiteral("歌曲长度"));
}

} // namespace
} // namespace lumivex

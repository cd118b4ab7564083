/*
 * Checks how seconds and album frames become a clock text, which is put together from the
 * ClockMinutes and ClockSeconds stored in the project.
 */
#include "model/project.h"
#include "music/clock.h"

#include <gtest/gtest.h>

using namespace lumivex;

// Minutes lose 60 for as long as they are above 60, so an exact 60 stays: 3725 s is 62:05 and
// shows 02:05, but 7200 s goes from 120 to 60.
TEST(Clock, SecondsTruncateAndDropWholeHoursAboveSixty) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},    {59.999, "00:59"}, {215, "03:35"},  {215.9, "03:35"},
        {3600, "60:00"}, {3630, "60:30"},   {3660, "01:00"}, {3725, "02:05"},
        {7200, "60:00"}, {7230, "60:30"},   {7500, "05:00"},
    };
    Project p;
    for (const Case& c : cases) {
        SecondsToClock(p, c.seconds);
        EXPECT_EQ(ClockText(p), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST(Clock, FramesAreFourHundredthsOfASecond) {
    Project p;
    // 5375 * 0.04 s = 215 s, or 3 min 35 s.
    FramesToClock(p, 5375);
    EXPECT_EQ(p.ClockMinutes, "03");
    EXPECT_EQ(p.ClockSeconds, "35");
    FramesToClock(p, 1500);
    EXPECT_EQ(ClockText(p), "01:00");
    FramesToClock(p, 24); // 0.96 s
    EXPECT_EQ(ClockText(p), "00:00");
}

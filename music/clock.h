#pragma once

#include <QString>

namespace lumivex {

class Project;

// Set project.ClockMinutes / ClockSeconds to two-digit texts. Whole hours above
// 60 minutes are dropped (61 min shows "01", exactly 60 stays "60").
void SecondsToClock(Project& project, double seconds);
// Frames at 0.04 s each.
void FramesToClock(Project& project, long long frames);

// The two texts joined as "MM:SS", for callers that want the result directly.
QString ClockText(const Project& project);

} // namespace lumivex

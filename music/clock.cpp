/*
 * Splits a duration, given in seconds or frames, into the minute and second texts kept in the
 * project. Both entry points first reduce it to whole seconds, with 0 for negative input.
 */
#include "music/clock.h"

#include "model/project.h"

#include <cmath>

namespace lumivex {

namespace {
QString twoDigits(long long v) {
    return v <= 9 ? QStringLiteral("0") + QString::number(v) : QString::number(v);
}

void wholeSecondsToClock(Project& project, long long t) {
    long long m = t / 60;
    const long long sec = t - 60 * m;
    // The strict comparison lets 60 stand, so 120 minutes ends at 60 and 121 at 1.
    while (m > 60)
        m -= 60;
    project.ClockMinutes = twoDigits(m);
    project.ClockSeconds = twoDigits(sec);
}
} // namespace

void SecondsToClock(Project& project, double seconds) {
    wholeSecondsToClock(project, seconds > 0 ? static_cast<long long>(std::trunc(seconds)) : 0);
}

void FramesToClock(Project& project, long long frames) {
    // frames x 0.04 in integers, so 5375 frames is exactly 215 s.
    wholeSecondsToClock(project, frames > 0 ? frames * 4 / 100 : 0);
}

QString ClockText(const Project& project) {
    return project.ClockMinutes + QLatin1Char(':') + project.ClockSeconds;
}

} // namespace lumivex

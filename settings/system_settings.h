#pragma once

#include <QString>

namespace lumivex {

class Project;

// The three two-position settings, one per track bar of the settings window.
enum class SettingBar { Quality, TvStandard, LengthMode };

// Sets the setting of a bar from its position (0 = top, 1 = bottom).
void SetSettingFromBar(Project& project, SettingBar bar, int position);

// The position that shows the current value of a setting.
int BarPositionOf(const Project& project, SettingBar bar);

// The labels at the top (position 0) and bottom (position 1) of a bar.
QString BarLabel(SettingBar bar, int position);

} // namespace lumivex

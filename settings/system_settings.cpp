/*
 * Translates between slider positions and the values kept in the project, in both directions, and
 * supplies the text for each position.
 */
#include "settings/system_settings.h"

#include "model/project.h"

namespace lumivex {

void SetSettingFromBar(Project& project, SettingBar bar, int position) {
    // Any position but 0 counts as 1, so only two values can be stored: position 5 sets the TV
    // standard to NTSC.
    const int p = position == 0 ? 0 : 1;
    switch (bar) {
    case SettingBar::Quality:
        project.qualitySetting = p;
        break;
    case SettingBar::TvStandard:
        project.tvStandard = p == 0 ? QStringLiteral("PAL") : QStringLiteral("NTSC");
        break;
    case SettingBar::LengthMode:
        project.lengthMode = p;
        break;
    }
}

// Reverses SetSettingFromBar(). Values it would not store still give a valid position: any text
// other than "PAL" gives 1.
int BarPositionOf(const Project& project, SettingBar bar) {
    switch (bar) {
    case SettingBar::Quality:
        return project.qualitySetting == 0 ? 0 : 1;
    case SettingBar::TvStandard:
        return project.tvStandard == QLatin1String("PAL") ? 0 : 1;
    case SettingBar::LengthMode:
        return project.lengthMode == 0 ? 0 : 1;
    }
    // Reached only by a value outside the three enumerators.
    return 0;
}

QString BarLabel(SettingBar bar, int position) {
    switch (bar) {
    case SettingBar::Quality:
        return position == 0 ? QStringLiteral("低质量") : QStringLiteral("高质量");
    case SettingBar::TvStandard:
        return position == 0 ? QStringLiteral("PAL") : QStringLiteral("NTSC");
    case SettingBar::LengthMode:
        return position == 0 ? QStringLiteral("模版长度") : QStringLiteral("歌曲长度");
    }
    return {};
}

} // namespace lumivex

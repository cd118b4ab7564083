#pragma once

#include <QString>
#include <optional>

namespace lumivex {

class Project;

// The selected template's number: template page × templates per page + selected slot. A number
// outside 1 … template count (the selected slot is −1 after a removal) means template 1; 0 when
// there is no template at all.
int SelectedTemplateNumber(const Project& project);

// The eight values of the template status panel.
struct TemplateStatus {
    QString Label19; // template count
    QString Label20; // selected template number
    QString Label21; // slots of the selected template
    QString Label24; // length of the selected template, "MM:SS"
    QString Label23; // "低质量" / "高质量"
    QString Label22; // "PAL" / "NTSC"
    QString Label27; // songs in use
    QString Label26; // lyric files in use
    QString shape;   // the album's shape, its first template's: "4:3", "16:9" or "9:16"
};

// The panel's values for the project and the settings of the run; nothing while there is no
// template. Writes ClockMinutes / ClockSeconds, as every time display does.
std::optional<TemplateStatus> ComputeTemplateStatus(Project& project);

} // namespace lumivex

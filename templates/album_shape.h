#pragma once

#include "platform/stage_fit.h"

#include <QSize>

namespace lumivex {

class Project;

// The stage size of template 1 (empty without templates): the album takes its shape.
QSize FirstTemplateStage(const Project& project);
// The album's shape: its first template's; 4:3 while there is none.
StageShape AlbumShape(const Project& project);

} // namespace lumivex

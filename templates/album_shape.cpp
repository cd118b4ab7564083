/*
 * Takes the stage size from row 0 of the template list and derives the album's shape from it; an
 * empty list passes on a default QSize.
 */
#include "templates/album_shape.h"

#include "model/project.h"
#include "model/table_columns.h"

namespace lumivex {

QSize FirstTemplateStage(const Project& p) {
    if (p.moban_suiListView.isEmpty())
        return {};
    return {p.moban_suiListView.subItemInt(0, TemplateColumn::Width),
            p.moban_suiListView.subItemInt(0, TemplateColumn::Height)};
}

StageShape AlbumShape(const Project& p) {
    return StageShapeOf(FirstTemplateStage(p));
}

} // namespace lumivex

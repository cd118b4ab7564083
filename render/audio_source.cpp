/*
 * Lists the selected songs for the conversion, then has those marked as lying inside a package cut
 * out.
 */
#include "render/audio_source.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "render/render_session.h"
#include "render/template_item_cut.h"
#include "storage/paths.h"
#include "templates/package_reader.h"

#include <QFileInfo>

namespace lumivex {

void FillAudioList(RenderSession& s) {
    Project& p = s.project;
    const TextTable& selection = p.form7.suiListView4;
    for (int row = 0; row < selection.count(); ++row)
        s.ListBox2.append(selection.caption(row));
    // The list filled above stays valid; without songs in this table there is nothing to cut out.
    if (p.form7.suiListView2.isEmpty())
        return;
    for (int n = 0; n < selection.count(); ++n) {
        if (selection.subItem(n, MediaFileColumn::Kind) != kKindInPackage)
            continue;
        // Set before the cut, which works on the same row n.
        p.currentSongIndex = n;
        CutOutTemplateItem(
            s, {p.form7.suiListView2, selection, p.yinyue_suiListView, rel::kSongCache, "歌曲"}, n);
    }
}

} // namespace lumivex

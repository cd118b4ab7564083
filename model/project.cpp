/*
 * Sets up the project's tables with their headings and keeps the paired lists of the music and
 * lyric windows in step. Row k of the in-use list and row k of the selection list describe the
 * same file, so appending, removing and clearing act on both. A caller selects a row first, and
 * the methods then work on that selection.
 */
#include "model/project.h"

#include "model/table_columns.h"

namespace lumivex {

namespace {
QStringList h(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromUtf8(n));
    return out;
}
} // namespace

Project::Project()
    : moban_suiListView(h({"序号", "模版名称", "ks", "模版大小", "模版类型", "模版时间", "模版帧频",
                           "模版宽度", "模版高度", "模版位置"})),
      zhaopian_suiListView(h({"序号", "背景图片名称", "背景图片类型", "ks", "背景图片大小"})),
      yinyue_suiListView(h({"序号", "音乐名称", "音乐类型", "ks", "音乐大小", "音乐时间1", "音乐时间2"})),
      lrc_suiListView(h({"序号", "歌词名称", "歌词类型", "ks", "歌词大小"})),
      zhaopiandaxiao_suiListView(
          h({"序号", "照片名称", "照片 JPG/PNG", "照片宽度", "照片高度", "分配图片编号", "剪裁状态"})),
      daoruzhaopian_suiListView(
          h({"照片名称", "照片类型", "照片宽度", "照片高度", "宽度分辨率", "高度分辨率", "照片位置"})) {
    // Tables inside the nested structs start without headings, so they are assigned here; the
    // first heading belongs to the caption, the rest to sub-items 0 onward.
    form1.suiListView1 = TextTable(h({"模板名称", "模板类型", "模板时长", "模板照片"}));
    form1.suiListView2 = TextTable(h({"照片名称", "类型"}));
    form1.suiListView3 = TextTable(h({"音乐名称", "类型"}));
    form1.suiListView4 = TextTable(h({"歌词名称", "类型"}));

    form3.suiListView1 = TextTable(h({"名称", "类型", "宽度", "高度", "Width", "Height", "路径"}));

    form7.suiListView1 = TextTable(h({"序号", "音乐名称", "类型", "时长"}));
    form7.suiListView2 = TextTable(h({"分配编号", "音乐文件名", "音乐类型", "音乐时间"}));
    form7.suiListView3 = TextTable(h({"路径", "编号", "1 / 2", "编号2", "编号3", "Num"}));
    form7.suiListView4 = TextTable(h({"路径", "编号", "1 / 2", "编号2", "编号3", "Num"}));

    form8.suiListView1 = TextTable(h({"序号", "歌词名称", "类型"}));
    form8.suiListView2 = TextTable(h({"分配编号", "歌词文件名", "歌词类型"}));
    form8.suiListView3 = TextTable(h({"路径", "编号", "1 / 2", "编号2", "编号3"}));
    // Ten headings reach from the caption to PlacementY (sub-item 8). Rows may be longer, since
    // TextTable does not check them against its headings.
    form8.suiListView4 = TextTable(h({"路径", "编号", "1 / 2", "编号2", "编号3", "显示位置(左中右)",
                                      "歌词大小", "歌词颜色", "歌词x", "歌词y"}));

    form12.suiListView1 = TextTable(h({"序号", "歌词"}));
    form12.suiListView2 = TextTable(h({"序号", " 位置", "歌词"}));
    form12.suiListView3 = TextTable(h({" 位置", "歌词"}));

    initGlobals();
}

void Project::MediaWindow::removeSelectedInUse() {
    const int k = suiListView2.selected();
    if (k < 0 || k >= suiListView2.count())
        return;
    suiListView2.removeAt(k);
    // Needed because removeAt only pulls back a selection past the end; otherwise the next row
    // would slide into k and a second delete would take it.
    suiListView2.setSelected(-1); // the deleted row was the selection
    if (k < suiListView4.count())
        suiListView4.removeAt(k);
}

void Project::MediaWindow::appendSelected(int lastCandidateColumn, int lastFileColumn,
                                          const QStringList& extra) {
    // Both candidate lists are read at k, and reading a missing row throws, so k must lie inside
    // each.
    const int k = suiListView1.selected();
    if (k < 0 || k >= suiListView1.count() || k >= suiListView3.count())
        return;
    QStringList used{QString::number(suiListView2.count() + 1)};
    for (int i = CandidateColumn::Name; i <= lastCandidateColumn; ++i)
        used << suiListView1.subItem(k, i);
    suiListView2.append(used);
    QStringList file{suiListView3.caption(k)};
    for (int i = MediaFileColumn::RunningNumber; i <= lastFileColumn; ++i)
        file << suiListView3.subItem(k, i);
    // `extra` lands right after lastFileColumn: for it to start at PlacementMode (4), the caller
    // must pass ItemRow (3).
    suiListView4.append(file + extra);
}

void Project::MediaWindow::clearInUse() {
    suiListView2.clear();
    suiListView4.clear();
}

// Resets just these values; tables, the photo rotation counters and options such as useAllPhotos
// keep theirs.
void Project::initGlobals() {
    templatePage = 0;
    templatesPerPage = 10;
    musicRunningNumber = 0;
    lyricRunningNumber = 0;
    lengthMode = 0;
    tvStandard = QStringLiteral("PAL");
    qualitySetting = 0;
    photoHoverFlags.fill(1);
}

} // namespace lumivex

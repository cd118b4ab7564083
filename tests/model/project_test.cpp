/*
 * Checks the table of text cells and the start values of a new project, whose lists are such
 * tables and whose settings are partly kept as text.
 */
#include "model/project.h"

#include <gtest/gtest.h>

using namespace lumivex;

TEST(TextTable, RowsOfTextCells) {
    TextTable t({"a", "b", "c"});
    EXPECT_EQ(t.append({"1", "x"}), 0);
    t.append({"2", "y", "7"});
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.caption(1), "2");
    // Sub-items are counted from behind the caption, so sub-item 1 is the third cell.
    EXPECT_EQ(t.subItem(1, 1), "7");
    EXPECT_EQ(t.subItemInt(1, 1), 7);
    EXPECT_EQ(t.subItem(0, 1), ""); // never written
    t.setSubItem(0, 3, "z");        // grows the row
    // Sub-item 3 is the fifth cell, so the two-cell row is filled up to five.
    EXPECT_EQ(t.row(0).size(), 5);
    t.removeAt(0);
    EXPECT_EQ(t.caption(0), "2");
    // A row that does not exist throws, whereas an unwritten cell reads as empty.
    EXPECT_THROW(t.cell(5, 0), std::out_of_range);
    t.clear();
    EXPECT_TRUE(t.isEmpty());
}

TEST(Project, ListsHaveTheirHeadersAndGlobalsTheirStartValues) {
    Project p;
    EXPECT_EQ(p.moban_suiListView.headers().size(), 10);
    EXPECT_EQ(p.moban_suiListView.headers().at(9), "模版位置");
    EXPECT_EQ(p.zhaopiandaxiao_suiListView.headers().at(6), "剪裁状态");
    EXPECT_EQ(p.form8.suiListView4.headers().size(), 10);
    EXPECT_EQ(p.form1.suiListView1.headers(), QStringList({"模板名称", "模板类型", "模板时长", "模板照片"}));
    EXPECT_EQ(p.templatesPerPage, 10);
    EXPECT_EQ(p.tvStandard, "PAL");
    EXPECT_EQ(p.form1.Edit_1_left, "728");
    EXPECT_EQ(p.form1.Label_xianshishijian, "00:00     00:00");
    for (int f : p.photoHoverFlags)
        EXPECT_EQ(f, 1);
}

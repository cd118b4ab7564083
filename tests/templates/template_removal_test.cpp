/*
 * Removes templates from a project that holds three and checks that the rest close up: numbers in
 * every table, folders on disk, the summary list and the time label all have to agree again. Each
 * test starts from real imports, then selects a row in the summary list, which is how the removal
 * knows its target. The templates differ in their pictures, songs, lyrics, slots and length, so a
 * row or file that ends up under the wrong number shows.
 */
#include "model/project.h"
#include "package_fixture.h"
#include "storage/paths.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "templates/template_import.h"
#include "templates/template_removal.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// Adds to the shared project fixture the three-template start and the helpers that read the tables
// back.
class TemplateRemovalTest : public TemplateProjectTest {
  protected:
    // No template left: every list they fill is empty and the clock shows nothing.
    void expectNoTemplates() {
        EXPECT_EQ(project.templateCount, 0);
        for (const TextTable* t :
             {&project.moban_suiListView, &project.zhaopian_suiListView, &project.yinyue_suiListView,
              &project.lrc_suiListView, &project.zhaopiandaxiao_suiListView, &project.form1.suiListView1})
            EXPECT_TRUE(t->isEmpty());
        EXPECT_EQ(project.form1.Label_xianshishijian, "00:00     00:00");
    }
    // `slots` is a count here: 3 gives zp1.jpg, zp2.jpg and zp3.jpg, all 100 x 100.
    QString package(const QString& name, int images, int songs, int lyrics, int slots, qint64 frames) {
        QVector<TemplateSource::Slot> s;
        for (int i = 1; i <= slots; ++i)
            s.append({QStringLiteral("zp%1.jpg").arg(i), "jpg", 100, 100});
        return MakePackage(tmp.path() + "/" + name + ".mpg",
                           MakeSource(tmp.path() + "/" + name, images, songs, lyrics, s, frames));
    }
    // Templates 1, 2, 3: template 2 has no songs, template 3 one song and a lyric.
    void importThree() {
        // At 25 frames per second they last 10, 20 and 30 seconds, so the time label tells which
        // template it is showing.
        ImportTemplates(project,
                        {package("One", 1, 1, 0, 1, 250), package("Two", 2, 0, 0, 2, 500),
                         package("Three", 1, 1, 1, 3, 750)},
                        host);
        ASSERT_EQ(project.templateCount, 3);
        // Each photo carries its template's original number, so after a removal its content tells
        // where the folder came from.
        for (int n = 1; n <= 3; ++n)
            WriteBytes(TemplateFolder(project, n) + "/zp1.jpg", "fitted photo of " + QByteArray::number(n));
        // The name of this file contains the number 3, which is out of date once the template
        // becomes number 2.
        WriteBytes(TemplateFolder(project, 3) + "/tp03.dll", "movie cut for 3");
    }
    // Counts cells from the caption: cell 0 is the caption and cell 1 is what subItem() calls 0.
    static QStringList column(const TextTable& t, int cell) {
        QStringList out;
        for (int i = 0; i < t.count(); ++i)
            out << t.cell(i, cell);
        return out;
    }
};

TEST_F(TemplateRemovalTest, RemovingTheMiddleTemplateRenumbersEveryListAndFolder) {
    importThree();
    // Template 3's slots are fitted; the state must move with them.
    for (int row = 3; row < 6; ++row) {
        // Rows 0 to 2 belong to templates 1 and 2, with one and two slots, so rows 3 to 5 are
        // those of template 3. Sub-items 4 and 5 set here are cells 5 and 6 in column().
        project.zhaopiandaxiao_suiListView.setSubItem(row, 4, QString::number(row));
        project.zhaopiandaxiao_suiListView.setSubItem(row, 5, "1");
    }
    // Row 1 of the summary is template 2; rows count from 0, templates from 1.
    project.form1.suiListView1.setSelected(1);
    ASSERT_TRUE(RemoveSelectedTemplate(project, host));
    EXPECT_TRUE(host.messages.isEmpty());

    EXPECT_EQ(project.templateCount, 2);
    // The selected slot is cleared, since slot rows have gone and others have moved up.
    EXPECT_EQ(project.selectedSlot, -1);
    EXPECT_EQ(column(project.moban_suiListView, 0), QStringList({"1", "2"}));
    EXPECT_EQ(column(project.moban_suiListView, 1), QStringList({"One", "Three"}));
    // Before the removal the pictures read 1, 2, 2, 3: both rows of 2 go and the 3 becomes 2.
    // Songs were 1, 3 and the only lyric was 3, so those rows are renumbered with none removed.
    EXPECT_EQ(column(project.zhaopian_suiListView, 0), QStringList({"1", "2"}));
    EXPECT_EQ(column(project.yinyue_suiListView, 0), QStringList({"1", "2"}));
    EXPECT_EQ(column(project.lrc_suiListView, 0), QStringList({"2"}));
    EXPECT_EQ(column(project.zhaopiandaxiao_suiListView, 0), QStringList({"1", "2", "2", "2"}));
    EXPECT_EQ(column(project.zhaopiandaxiao_suiListView, 6), QStringList({"0", "1", "1", "1"}));
    // Row 0 is left out because its slot was not given a value above; the others keep 3, 4 and 5
    // from before the move.
    EXPECT_EQ(column(project.zhaopiandaxiao_suiListView, 5).mid(1), QStringList({"3", "4", "5"}));

    // The summary row went; the others kept their cells.
    EXPECT_EQ(column(project.form1.suiListView1, 0), QStringList({"One", "Three"}));
    EXPECT_EQ(project.form1.suiListView1.subItem(1, 2), "3");
    // The label falls back to the first template, 250 frames or 10 seconds.
    EXPECT_EQ(project.form1.Label_xianshishijian, "00:00     00:10");

    // Folders follow the numbers: old 3 is now 2, with its photo and background.
    EXPECT_EQ(ReadBytes(TemplateFolder(project, 2) + "/zp1.jpg"), "fitted photo of 3");
    EXPECT_EQ(ReadBytes(TemplateFolder(project, 2) + "/bg1.dll"), ReadBytes(tmp.path() + "/Three/bg1"));
    EXPECT_FALSE(QFileInfo::exists(TemplateFolder(project, 2) + "/bg2.dll")); // removed template's own
    // The cut movie does not move along with the photo and the background.
    EXPECT_FALSE(QFileInfo::exists(TemplateFolder(project, 2) + "/tp03.dll"));
    EXPECT_FALSE(QFileInfo::exists(TemplateFolder(project, 3)));
    EXPECT_EQ(ReadBytes(TemplateFolder(project, 1) + "/zp1.jpg"), "fitted photo of 1");
}

TEST_F(TemplateRemovalTest, RemovingTheFirstAndLastTemplates) {
    importThree();
    project.form1.suiListView1.setSelected(0);
    ASSERT_TRUE(RemoveSelectedTemplate(project, host));
    // With the first one gone both others move down a number, so two folders have to be renamed,
    // and in an order where 2 has left its place before 3 takes it.
    EXPECT_EQ(column(project.moban_suiListView, 1), QStringList({"Two", "Three"}));
    EXPECT_EQ(column(project.yinyue_suiListView, 0), QStringList({"2"}));
    EXPECT_EQ(ReadBytes(TemplateFolder(project, 1) + "/zp1.jpg"), "fitted photo of 2");
    // The new first template is "Two": 500 frames make 20 seconds.
    EXPECT_EQ(project.form1.Label_xianshishijian, "00:00     00:20");

    // The last template has nothing after it to renumber; its rows and its folder just go.
    project.form1.suiListView1.setSelected(1);
    ASSERT_TRUE(RemoveSelectedTemplate(project, host));
    EXPECT_EQ(column(project.moban_suiListView, 0), QStringList({"1"}));
    EXPECT_EQ(column(project.zhaopiandaxiao_suiListView, 0), QStringList({"1", "1"}));
    // The song and the lyric that were left belonged to "Three".
    EXPECT_TRUE(project.yinyue_suiListView.isEmpty());
    EXPECT_TRUE(project.lrc_suiListView.isEmpty());
    EXPECT_EQ(ReadBytes(TemplateFolder(project, 1) + "/zp1.jpg"), "fitted photo of 2");
    EXPECT_FALSE(QFileInfo::exists(TemplateFolder(project, 2)));

    project.form1.suiListView1.setSelected(0);
    ASSERT_TRUE(RemoveSelectedTemplate(project, host));
    expectNoTemplates();
    EXPECT_FALSE(QFileInfo::exists(TemplateFolder(project, 1)));
}

TEST_F(TemplateRemovalTest, NoSelectionShowsTheMessageAndChangesNothing) {
    // Gives the first of the two messages counted below: an empty project gets the same text as a
    // missing selection.
    RemoveSelectedTemplate(project, host); // no template at all
    importThree();
    project.form1.suiListView1.setSelected(-1);
    EXPECT_FALSE(RemoveSelectedTemplate(project, host));
    ASSERT_EQ(host.messages.size(), 2);
    for (const auto& m : host.messages) {
        EXPECT_EQ(m.caption, "删除模板");
        EXPECT_EQ(m.text, "没有选中模板,选中模板后再删除.");
        EXPECT_EQ(m.buttons, QStringList({"确定"}));
    }
    EXPECT_EQ(project.templateCount, 3);
    EXPECT_EQ(project.moban_suiListView.count(), 3);
    EXPECT_EQ(project.zhaopiandaxiao_suiListView.count(), 6);
    EXPECT_EQ(project.form1.Label_xianshishijian, "00:00     00:10");
}

TEST_F(TemplateRemovalTest, RemoveAllAsksFirstAndClearsEveryList) {
    EXPECT_FALSE(RemoveAllTemplates(project, host));
    EXPECT_TRUE(host.messages.isEmpty()); // nothing to remove: no question

    importThree();
    // Answers count from 1 in the order of the buttons, so 2 is the cancel button.
    host.answer = [](const RecordingJobHost::Message&) { return 2; };
    EXPECT_FALSE(RemoveAllTemplates(project, host));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].caption, "删除模板");
    EXPECT_EQ(host.messages[0].text, "是否删除全部模板.");
    EXPECT_EQ(host.messages[0].buttons, QStringList({"删除全部", "取消删除"}));
    EXPECT_EQ(project.moban_suiListView.count(), 3);
    EXPECT_EQ(project.form1.suiListView1.count(), 3);

    // Without an answer function the host gives its default reply, which the removal takes as
    // consent.
    host.answer = {};
    EXPECT_TRUE(RemoveAllTemplates(project, host));
    expectNoTemplates();

    // Photos stay, and a new import starts again at number 1.
    ImportTemplates(project, {package("Again", 0, 0, 0, 1, 25)}, host);
    // Numbering depends on the templates present, not on how many there have been.
    EXPECT_EQ(project.moban_suiListView.caption(0), "1");
}

} // namespace

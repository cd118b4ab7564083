// Files named on the program's command line (a double-click on a template package starts
// `lumivex PKG`): imported as dropped files once the start-up and its intro page are over.
#include "app/intro_window.h"
#include "model/table_columns.h"
#include "render_fixtures.h"
#include "shell_fixture.h"

#include <QTemporaryDir>

namespace lumivex::test {
namespace {

class FilesAtStartTest : public ShellFixture {};

TEST_F(FilesAtStartTest, APackageAndAPhotoAreImportedAfterTheIntro) {
    QTemporaryDir work;
    TinyTemplate t;
    t.frames = 25;
    t.width = 352;
    t.height = 288;
    const QString package = MakeTemplatePackage(work.path(), t);
    const QString photo =
        MakePhoto(work.filePath(QStringLiteral("photo.jpg")), 400, 300, QColor(240, 200, 40));
    makeWindows();
    form1()->ImportAfterStartup({photo, package});

    TForm17* intro = windows->form17;
    bool importedBeforeTheIntroClosed = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == intro && intro->isVisible()) {
            importedBeforeTheIntroClosed = project.moban_suiListView.count() > 0;
            Click(intro->findChild<QWidget*>(QStringLiteral("Label_guanbi")));
        }
    });
    poll.start();
    form1()->show();
    ASSERT_TRUE(WaitFor([&] { return project.daoruzhaopian_suiListView.count() == 1; }, 30000));
    poll.stop();

    EXPECT_FALSE(importedBeforeTheIntroClosed);
    // The template first, then the photo, which got its slot and was fitted.
    ASSERT_EQ(project.moban_suiListView.count(), 1);
    EXPECT_EQ(project.moban_suiListView.subItem(0, TemplateColumn::PackagePath), package);
    ASSERT_EQ(project.zhaopiandaxiao_suiListView.count(), 1);
    EXPECT_EQ(project.zhaopiandaxiao_suiListView.subItemInt(0, SlotColumn::Photo), 1);
    EXPECT_NE(project.zhaopiandaxiao_suiListView.subItemInt(0, SlotColumn::Fitted), 0);
    EXPECT_EQ(project.form1.suiListView1.count(), 1); // the main window's template summary
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.first().text.toStdString();
}

} // namespace
} // namespace lumivex::test

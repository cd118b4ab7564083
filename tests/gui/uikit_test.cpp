#include "model/text_table.h"
#include "shell_fixture.h"
#include "uikit/file_filter.h"
#include "uikit/progress_window.h"
#include "uikit/table_list_view.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

namespace lumivex::test {
namespace {

TEST(TableListViewTest, FollowsTableChangesAndWritesSelectionBack) {
    TextTable table({QStringLiteral("名称"), QStringLiteral("类型")});
    table.append({QStringLiteral("a"), QStringLiteral("jpg")});
    TableListView view;
    view.bind(&table, {120, 60});
    view.show();
    EXPECT_EQ(view.headerItem()->text(1), QStringLiteral("类型"));
    EXPECT_EQ(view.columnWidth(0), 120);
    ASSERT_EQ(view.topLevelItemCount(), 1);

    // A core operation changes the table; the visible list follows without being told.
    table.append({QStringLiteral("b"), QStringLiteral("png")});
    ASSERT_TRUE(WaitFor([&] { return view.topLevelItemCount() == 2; }, 2000));
    EXPECT_EQ(view.topLevelItem(1)->text(1), QStringLiteral("png"));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualItemRect(view.topLevelItem(1)).center());
    EXPECT_EQ(table.selected(), 1);

    // Refilling keeps the table's selection and does not overwrite it.
    table.removeAt(0);
    table.setSelected(0);
    view.refresh();
    EXPECT_EQ(table.selected(), 0);
    EXPECT_EQ(view.currentItem(), view.topLevelItem(0));

    // A job that picks a row after the list was refilled (an import picks its last) changes no
    // row: the list still shows the pick, and clearing it clears the table's selection too.
    table.append({QStringLiteral("c"), QStringLiteral("jpg")});
    view.refresh();
    table.setSelected(1);
    view.refresh();
    ASSERT_EQ(view.currentItem(), view.topLevelItem(1));
    EXPECT_TRUE(view.currentItem()->isSelected());
    view.clearSelection();
    EXPECT_EQ(table.selected(), -1);
}

class ProgressWindowTest : public ShellFixture {};

class TwoStepWindow : public ProgressWindow {
  public:
    explicit TwoStepWindow(ShellContext& c)
        : ProgressWindow(c, QStringLiteral("导入"), QSize(400, 200), QStringLiteral("请稍候")) {
        second = addJobTimer("Timer2", 1, [this] {
            host().advance();
            finishJob();
        });
        first = addJobTimer("Timer1", 5, [this] {
            resetProgress(2);
            host().advance();
            positions.push_back(suiProgressBar1->value());
            second->start();
        });
    }
    QTimer *first, *second;
    std::vector<int> positions;
};

TEST_F(ProgressWindowTest, TimerStepsRunAfterShowAndTheWindowClosesItself) {
    TwoStepWindow w(context);
    w.first->start();
    EXPECT_EQ(w.exec(), QDialog::Accepted);
    EXPECT_EQ(w.positions, std::vector<int>{1});
    EXPECT_EQ(w.progressBar()->value(), 2);
    EXPECT_EQ(w.progressBar()->maximum(), 2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.second->isActive());
}

TEST(FileFilterTest, MatchesExtensionsInAnyLetterCase) {
    const QString filter =
        AnyCaseFilter(QStringLiteral("导入照片"), {QStringLiteral("jpg"), QStringLiteral("png")});
    EXPECT_TRUE(filter.startsWith(QStringLiteral("导入照片 (")));
    const QString inner = filter.section(QLatin1Char('('), 1).chopped(1);
    auto matches = [&](const QString& name) {
        for (const QString& glob : inner.split(QLatin1Char(' ')))
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(glob))
                    .match(name)
                    .hasMatch())
                return true;
        return false;
    };
    for (const char* name : {"a.jpg", "IMG_1.JPG", "b.Png", "c.PNG"})
        EXPECT_TRUE(matches(QString::fromLatin1(name))) << name;
    for (const char* name : {"a.jpeg", "b.gif", "jpg"})
        EXPECT_FALSE(matches(QString::fromLatin1(name))) << name;
}

} // namespace
} // namespace lumivex::test

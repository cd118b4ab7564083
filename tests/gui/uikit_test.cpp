/*
 * Checks three shared interface parts separately: a list view bound to a text table, a progress
 * window whose job runs in timer steps, and the file dialogs under the dark style sheet. The first
 * two depend on the event loop: the list catches up with its table there, and the job's steps fire
 * only while the window runs. The dialog test changes the style sheet of the whole application and
 * puts the old one back at its end.
 */
#include "model/text_table.h"
#include "shell_fixture.h"
#include "uikit/file_filter.h"
#include "uikit/progress_window.h"
#include "uikit/skinned_dialogs.h"
#include "uikit/table_list_view.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

namespace lumivex::test {
namespace {

TEST(TableListViewTest, FollowsTableChangesAndWritesSelectionBack) {
    TextTable table({QStringLiteral("名称"), QStringLiteral("类型")});
    table.append({QStringLiteral("a"), QStringLiteral("jpg")});
    // Declared after the table, so it is destroyed first: the view is bound to the table by
    // pointer.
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
    // The click goes the other way, from the view into the table, which is where the rest of the
    // program reads the selection.
    EXPECT_EQ(table.selected(), 1);

    // Refilling keeps the table's selection and does not overwrite it.
    table.removeAt(0);
    // Refilling the view replaces its rows, and the changes of current row this causes must not be
    // written back over the 0 set here.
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
    // -1 means that no row is selected.
    EXPECT_EQ(table.selected(), -1);
}

class ProgressWindowTest : public ShellFixture {};

// A job in two steps: the first timer sets the bar to two steps, takes one and starts the second
// timer, which takes the other and ends the job.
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
            // Noted between the steps, to show that the bar moves during the job and not only at
            // its end.
            positions.push_back(suiProgressBar1->value());
            second->start();
        });
    }
    QTimer *first, *second;
    std::vector<int> positions;
};

TEST_F(ProgressWindowTest, TimerStepsRunAfterShowAndTheWindowClosesItself) {
    TwoStepWindow w(context);
    // Started before exec(), but it can fire only once exec() runs the event loop, so the first
    // step finds the window already shown.
    w.first->start();
    EXPECT_EQ(w.exec(), QDialog::Accepted);
    // Exactly one entry: the first step ran once and its timer did not repeat.
    EXPECT_EQ(w.positions, std::vector<int>{1});
    EXPECT_EQ(w.progressBar()->value(), 2);
    EXPECT_EQ(w.progressBar()->maximum(), 2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.second->isActive());
}

// WCAG contrast ratio of two colours (1 … 21).
double Contrast(const QColor& a, const QColor& b) {
    // Each channel is turned from its stored value into linear light before weighting, because the
    // eye's response to the three colours differs.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Putting the lighter colour on top makes the order of the arguments irrelevant. Black and
    // white give 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The program's file dialogs under its dark sheet: readable, in Chinese, their filter shown as
// given and matching in any letter case.
TEST(FileDialogTest, ReadableChineseAndCaseBlind) {
    // Has to come before the dialogs are made, since their button texts are checked in Chinese.
    ASSERT_TRUE(skin::InstallQtTranslations());
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(skin::StyleSheet());
    QTemporaryDir folder;
    // The first three differ only in the case of their suffix and must all be listed. The last one
    // has mpg in the middle of its name and must not be.
    for (const char* name : {"a.mpg", "B.MPG", "c.Mpg", "d.txt", "e.mpg.txt"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    struct Case {
        SkinnedDialogs::FileMode mode;
        const char* accept;
    };
    for (const Case& c :
         {Case{SkinnedDialogs::FileMode::Open, "打开"}, Case{SkinnedDialogs::FileMode::Save, "保存"}}) {
        auto dialog = SkinnedDialogs::MakeFileDialog(
            nullptr, QStringLiteral("导入模板"),
            FileFilter(QStringLiteral("导入模板 (mpg)"), {QStringLiteral("mpg")}), c.mode);
        dialog->setDirectory(folder.path());
        dialog->show();
        auto* list = Find<QListView>(dialog.get(), "listView");
        ASSERT_NE(list, nullptr);
        QStringList names;
        // The dialog reads the folder in the background, so the names are collected afresh on each
        // try. A timeout needs no check here, as the comparison below then fails.
        WaitFor(
            [&] {
                names.clear();
                const QModelIndex root = list->rootIndex();
                for (int r = 0; r < list->model()->rowCount(root); ++r)
                    names << list->model()->index(r, 0, root).data().toString();
                names.sort();
                return names.size() >= 3;
            },
            5000);
        // Capitals sort before small letters, so B.MPG comes first.
        EXPECT_EQ(names, QStringList({"B.MPG", "a.mpg", "c.Mpg"})) << c.accept;

        auto* types = Find<QComboBox>(dialog.get(), "fileTypeCombo");
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->currentText(), QStringLiteral("导入模板 (mpg)"));

        auto* box = Find<QDialogButtonBox>(dialog.get(), "buttonBox");
        ASSERT_NE(box, nullptr);
        QStringList buttons;
        // Removes the keyboard mnemonic in both its forms: "打开(&O)" becomes "打开" and "&Open"
        // becomes "Open".
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.accept))) << buttons.join(',').toStdString();
        EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(',').toStdString();

        // Text against its ground where the user reads it: the file list, the labels, the buttons.
        const QPalette lp = list->palette();
        EXPECT_GE(Contrast(lp.color(QPalette::Text), lp.color(QPalette::Base)), 7.0);
        auto* label = Find<QLabel>(dialog.get(), "fileNameLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_GE(
            Contrast(label->palette().color(QPalette::WindowText), dialog->palette().color(QPalette::Window)),
            7.0);
        // A greyed button ("打开" before a file is chosen) still reads.
        for (QAbstractButton* b : box->buttons())
            EXPECT_GE(
                Contrast(b->palette().color(QPalette::ButtonText), b->palette().color(QPalette::Button)),
                b->isEnabled() ? 7.0 : 4.5)
                << b->text().toStdString();
        dialog->close();
    }
    qApp->setStyleSheet(sheet);
}

} // namespace
} // namespace lumivex::test

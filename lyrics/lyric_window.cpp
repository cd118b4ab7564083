/*
 * Shows the project's used-lyric table and turns button clicks into changes of the project. The
 * handlers change the form8 tables through import_ or the lyric selection functions, then refresh
 * the view, which is bound to the same table. Adding a file takes two steps: the import window
 * records it as a candidate, then the candidate is appended to the lyrics in use. The import and
 * preview windows are set after construction; while either pointer is null, its action does
 * nothing.
 */
#include "lyrics/lyric_window.h"

#include "lyrics/lyric_import_window.h"
#include "lyrics/lyric_preview_window.h"
#include "lyrics/lyric_selection.h"
#include "model/project.h"
#include "model/user_dialogs.h"
#include "uikit/file_filter.h"
#include "uikit/named_button.h"
#include "uikit/shell_context.h"
#include "uikit/table_list_view.h"

#include <QPushButton>

namespace lumivex {

namespace {

// A button of the column on the right.
QPushButton* SideButton(QWidget* parent, const char* name, const QString& text, int top) {
    // The list ends at x 645, so 665 leaves a gap of 20, and a width of 140 leaves the same margin
    // inside the 825 wide window.
    return MakeButton(parent, name, text, QRect(665, top, 140, 32));
}

} // namespace

TForm8::TForm8(ShellContext& context, QWidget* parent)
    : SecondaryWindow(context, QStringLiteral("导入歌词"), QSize(825, 530), parent),
      suiListView2(new TableListView(this)) {
    suiListView2->setObjectName(QStringLiteral("suiListView2"));
    suiListView2->setAccessibleName(QStringLiteral("使用的LRC歌词"));
    suiListView2->setGeometry(20, 50, 625, 460);
    // The view is given the table's address, so it shows the project's own rows and keeps no list
    // that would need syncing here.
    suiListView2->bind(&context.project.form8.suiListView2, {100, 350, 150});

    // The candidate list sits on a page control that is never shown.
    MakeHiddenCandidatePage(this, QStringLiteral("待选 LRC 歌词（包括 LRC 歌词，添加的 LRC 歌词）"),
                            &context.project.form8.suiListView1);

    suiButton1 = SideButton(this, "suiButton1", QStringLiteral("添加歌词"), 56);
    suiButton5 = SideButton(this, "suiButton5", QStringLiteral("删除选中"), 98);
    suiButton6 = SideButton(this, "suiButton6", QStringLiteral("全部删除"), 140);
    suiButton8 = SideButton(this, "suiButton8", QStringLiteral("预览歌词"), 196);
    suiButton10 = SideButton(this, "suiButton10", QStringLiteral("调整歌词"), 238);
    suiButton7 = SideButton(this, "suiButton7", QStringLiteral("退出此窗口"), 294);

    connect(suiButton1, &QPushButton::clicked, this, &TForm8::suiButton1Click);
    connect(suiButton5, &QPushButton::clicked, this, &TForm8::suiButton5Click);
    connect(suiButton6, &QPushButton::clicked, this, &TForm8::suiButton6Click);
    connect(suiButton8, &QPushButton::clicked, this, &TForm8::suiButton8Click);
    connect(suiButton10, &QPushButton::clicked, this, &TForm8::suiButton8Click);
    connect(suiButton7, &QPushButton::clicked, this, &QWidget::close);
}

void TForm8::suiButton1Click() {
    const QStringList paths = context_.dialogs.getOpenFileNames(
        QStringLiteral("添加歌词"), FileFilter(QStringLiteral("选择 LRC 歌词"), {QStringLiteral("lrc")}));
    addLyrics(paths);
}

void TForm8::addLyrics(const QStringList& paths) {
    if (paths.isEmpty() || !import_)
        return;
    // Several chosen files all join the lyrics in use, in the dialog's order.
    TextTable& candidates = context_.project.form8.suiListView1;
    // Rows from this index on are the ones the import adds: with 3 candidates before and 2 files
    // recorded, the loop handles rows 3 and 4. If nothing is added, it does not run.
    const int before = candidates.count();
    import_->importLyrics(paths);
    for (int k = before; k < candidates.count(); ++k) {
        // AppendSelectedLyric takes no row, so the candidate must be made the selected one before
        // each call.
        candidates.setSelected(k);
        AppendSelectedLyric(context_.project);
    }
    suiListView2->refresh();
}

void TForm8::suiButton5Click() {
    DeleteSelectedLyric(context_.project);
    suiListView2->refresh();
}

void TForm8::suiButton6Click() {
    DeleteAllLyrics(context_.project);
    suiListView2->refresh();
}

void TForm8::suiButton8Click() {
    // Tested before preview_, so an empty list gets its message even when no preview window is
    // set.
    if (context_.project.form8.suiListView2.isEmpty()) {
        context_.dialogs.showMessage(QStringLiteral("预览歌词"),
                                     QStringLiteral("(使用LRC歌词)列表中没有找到歌词"),
                                     {QStringLiteral("确定")});
        return;
    }
    if (preview_)
        preview_->OpenPreview();
}

} // namespace lumivex

/*
 * Shows the imported photos and starts their import and removal. The list view is bound to the
 * project's own table, so the jobs change the table and the window only refreshes its view
 * afterwards. Importing and removing a single photo run in modal progress windows set through
 * connectWindows, while removing all photos happens directly. Import and single removal end by
 * refreshing the strip and then reporting missing photo types.
 */
#include "photos/photo_import_window.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/user_dialogs.h"
#include "photos/photo_fitting_window.h"
#include "photos/photo_import.h"
#include "photos/photo_removal.h"
#include "photos/photo_removal_window.h"
#include "uikit/file_filter.h"
#include "uikit/gui_job_host.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"
#include "uikit/table_list_view.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTimer>

namespace lumivex {

TForm3::TForm3(ShellContext& context, QWidget* parent)
    : SecondaryWindow(context, QStringLiteral("导入照片"), QSize(804, 498), parent),
      suiListView1(new TableListView(this)) {
    suiListView1->setObjectName(QStringLiteral("suiListView1"));
    suiListView1->setAccessibleName(QStringLiteral("导入照片"));
    suiListView1->setGeometry(16, 46, 804 - 32, 498 - 46 - 64);
    suiListView1->setFont(skin::UiFont(12));
    // Report view with grid lines: every cell framed.
    suiListView1->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #2e3645; "
                                               "border-bottom: 1px solid #2e3645; }"));
    // Six widths serve seven columns: the path column takes the remaining width through the
    // stretched last section.
    suiListView1->bind(&context.project.form3.suiListView1, {200, 125, 150, 150, 150, 150},
                       {QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("宽度"),
                        QStringLiteral("高度"), QStringLiteral("Width"), QStringLiteral("Height"),
                        QStringLiteral("路径")});
    suiListView1->header()->setStretchLastSection(true);

    struct Button {
        // A reference to the member pointer, so the creation loop fills suiButton1 to suiButton4
        // through this table. The members hold no button until then.
        QPushButton*& button;
        const char* name;
        QString text;
        void (TForm3::*click)();
    };
    const Button buttons[] = {
        {suiButton1, "suiButton1", QStringLiteral("导入照片"), &TForm3::suiButton1Click},
        {suiButton2, "suiButton2", QStringLiteral("删除照片"), &TForm3::suiButton2Click},
        {suiButton3, "suiButton3", QStringLiteral("全部删除"), &TForm3::suiButton3Click},
        {suiButton4, "suiButton4", QStringLiteral("退出"), &TForm3::suiButton4Click},
    };
    const int width = 110, gap = 16, top = 498 - 50;
    // Aligns the row to the right margin: 804 - 16 - 440 - 48 = 300, so the buttons start at 300,
    // 426, 552 and 678, and the last one ends at 788, 16 pixels from the edge.
    int left = 804 - 16 - 4 * width - 3 * gap;
    for (const Button& b : buttons) {
        b.button = new QPushButton(b.text, this);
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setAccessibleName(b.text);
        b.button->setFont(skin::UiFont(13, true));
        b.button->setGeometry(left, top, width, 30);
        connect(b.button, &QPushButton::clicked, this, b.click);
        left += width + gap;
    }
}

void TForm3::connectWindows(TForm4* removal, TForm5* import, std::function<void()> refreshPhotoStrip) {
    form4_ = removal;
    form5_ = import;
    refreshPhotoStrip_ = std::move(refreshPhotoStrip);
}

void TForm3::refreshStrip() {
    suiListView1->refresh();
    // The callback is optional: before connectWindows only the list in this window is refreshed.
    if (refreshPhotoStrip_)
        refreshPhotoStrip_();
}

// The list is included, so the selection cannot be changed by the user while the slots are being
// renumbered.
void TForm3::setControlsEnabled(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(suiListView1), static_cast<QWidget*>(suiButton1),
                       static_cast<QWidget*>(suiButton2), static_cast<QWidget*>(suiButton3),
                       static_cast<QWidget*>(suiButton4)})
        w->setEnabled(enabled);
}

void TForm3::suiButton1Click() {
    const QStringList files = context_.dialogs.getOpenFileNames(
        QStringLiteral("导入照片"), FileFilter(QStringLiteral("导入照片(支持多个照片导入)"),
                                               {QStringLiteral("jpg"), QStringLiteral("png")}));
    // A cancelled dialog that yields no files still goes through here; importFiles then opens no
    // progress window.
    importFiles(files);
}

void TForm3::importFiles(const QStringList& files) {
    if (!files.isEmpty() && form5_) {
        // A provisional range for the moment the window opens; ImportPhotoFiles sets the real one
        // on the first tick.
        form5_->resetProgress(100);
        form5_->setFiles(files);
        // Started before exec, because exec returns only when the window has closed; its event
        // loop delivers the tick.
        form5_->Timer1->start();
        form5_->exec();
    }
    refreshStrip();
    GuiJobHost host(context_.dialogs);
    // The assignment only sets flags while the progress window is open, so the messages come after
    // it has closed.
    ReportMissingPhotoTypes(context_.project, host);
}

void TForm3::suiButton2Click() {
    Project& project = context_.project;
    const TextTable& photos = project.form3.suiListView1;
    const int i = photos.selected();
    // The selection can be -1 or out of date, so the index is checked before anything is asked or
    // changed.
    if (photos.isEmpty() || i < 0 || i >= photos.count())
        return;
    GuiJobHost host(context_.dialogs);
    if (!ConfirmRemovePhoto(host))
        return;
    setControlsEnabled(false);
    // Must run exactly once per removal, and TForm4 does not do it itself. A second call would
    // free the slots of the next photo, which has moved to this number, and shift the later
    // numbers again.
    FreeSlotsOfPhoto(project, i);
    setControlsEnabled(true);
    if (form4_) {
        // The row is still in both lists at this point; TForm4 removes it on its first tick.
        form4_->setPhotoIndex(i);
        form4_->Timer1->start();
        form4_->exec();
    }
    refreshStrip();
    // The freed slots took the remaining photos; a type that no photo has any more is said now.
    ReportMissingPhotoTypes(project, host);
}

void TForm3::suiButton3Click() {
    Project& project = context_.project;
    if (project.form3.suiListView1.isEmpty())
        return;
    GuiJobHost host(context_.dialogs);
    if (!ConfirmRemoveAllPhotos(host))
        return;
    // Slots are freed and thumbnails deleted in the same call, so no progress window and no new
    // assignment follow.
    RemoveAllPhotos(project);
    refreshStrip();
}

void TForm3::suiButton4Click() {
    close();
}

} // namespace lumivex

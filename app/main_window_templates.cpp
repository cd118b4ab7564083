// Template entries of the main window: import, removal, template pages, status panel, template preview.
#include "app/app_windows.h"
#include "app/main_window.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "model/user_dialogs.h"
#include "photos/photo_import.h"
#include "preview/template_page_widget.h"
#include "preview/template_pages.h"
#include "preview/template_preview_widget.h"
#include "preview/template_status.h"
#include "preview/template_status_widget.h"
#include "templates/template_import.h"
#include "templates/template_import_window.h"
#include "templates/template_removal.h"
#include "templates/template_removal_window.h"
#include "uikit/file_filter.h"
#include "uikit/gui_job_host.h"
#include "uikit/hot_label_widget.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"
#include "uikit/table_list_view.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace lumivex {

namespace {
// The left column, where the template browser takes the place of the lists.
constexpr QRect kLeftColumn(5, 46, 228, 489);
} // namespace

// Builds the hidden browser panel with its page and status views, connects them and the template
// list, and puts the preview widget into Panel4. Panel4, suiListView1 and hm_Image have to exist
// already, and StopTemplatePreview() and the refresh methods need this to have run, as they use
// templateVideo_, Panel6 and Panel7 without a test.
void TForm1::buildTemplatePanels() {
    Panel_mobanliulan = new QWidget(this);
    Panel_mobanliulan->setObjectName(QStringLiteral("Panel_mobanliulan"));
    Panel_mobanliulan->setAccessibleName(QStringLiteral("浏览模板"));
    Panel_mobanliulan->setAttribute(Qt::WA_StyledBackground);
    Panel_mobanliulan->setStyleSheet(
        QStringLiteral("#Panel_mobanliulan { background: %1; border: 1px solid %2; "
                       "border-radius: 4px; }")
            .arg(skin::kPanel.name(), skin::kLine.name()));
    Panel_mobanliulan->setGeometry(kLeftColumn);
    Panel6 = new TemplatePagePanel(Panel_mobanliulan);
    Panel6->move((kLeftColumn.width() - Panel6->width()) / 2, 12);
    Panel7 = new TemplateStatusPanel(Panel_mobanliulan);
    Panel7->move((kLeftColumn.width() - Panel7->width()) / 2, 40);
    Panel_mobanliulan->hide();

    connect(Panel6, &TemplatePagePanel::thumbnailClicked, this, [this](int position) {
        Project& p = context_.project;
        // Pages count from 0 and positions from 1: on page 1 with 8 templates a page, position 3
        // is template 8 + 3 = 11.
        SelectTemplate(p, p.templatePage * p.templatesPerPage + position);
        ShowSelectionFrame();
        RefreshStatusPanel();
    });
    connect(Panel6, &TemplatePagePanel::thumbnailDoubleClicked, this, [this](int position) {
        // Only the slot is stored; PreviewTemplate() works out the template from it and the
        // current page.
        context_.project.selectedSlot = position;
        PreviewTemplate();
    });
    connect(Panel6, &TemplatePagePanel::previousPage, this, &TForm1::PreviousPage);
    connect(Panel6, &TemplatePagePanel::nextPage, this, &TForm1::NextPage);
    connect(Panel6, &TemplatePagePanel::removeSelected, this, [this] {
        // The framed template is the one to remove.
        Project& p = context_.project;
        const int s = p.templatePage * p.templatesPerPage + p.selectedSlot;
        // Template s is row s - 1, and -1 clears the selection when no frame is visible or the
        // number is out of range. It is set before suiButton41Click(), which looks up the template
        // to remove in the project.
        p.form1.suiListView1.setSelected(
            Panel6->selectionFrameVisible() && s >= 1 && s <= p.templateCount ? s - 1 : -1);
        suiButton41Click();
    });
    connect(Panel6, &TemplatePagePanel::removeAll, this, &TForm1::suiButton42Click);

    // A click on a template row selects that template for the album preview and the pages; a
    // double-click also previews its package.
    auto selectRow = [this](QTreeWidgetItem* item) {
        // The index is -1 for an item that is not a top-level row, and the widget may hold more
        // rows than the project's table; both cases give false and the click is ignored.
        const int row = suiListView1->indexOfTopLevelItem(item);
        if (row < 0 || row >= context_.project.moban_suiListView.count())
            return false;
        SelectTemplate(context_.project, row + 1);
        FillTemplatePage();
        return true;
    };
    // selectRow is captured by value because the local variable is gone once this function
    // returns, long before a click arrives.
    connect(suiListView1, &QTreeWidget::itemClicked, this, [this, selectRow](QTreeWidgetItem* item) {
        if (!selectRow(item))
            return;
        ShowSelectionFrame();
        RefreshStatusPanel();
    });
    connect(suiListView1, &QTreeWidget::itemDoubleClicked, this, [this, selectRow](QTreeWidgetItem* item) {
        if (selectRow(item))
            PreviewTemplate();
    });

    templateVideo_ = new TemplatePreviewWidget(Panel4);
    templateVideo_->setGeometry(Panel4->rect());
    connect(templateVideo_, &TemplatePreviewWidget::ended, this, [this] {
        // Another window took the player: the preview area goes back to its idle picture.
        Panel4->hide();
        hm_Image->show();
    });
}

// The lists with their two buttons and the browser panel share the left column, so one side is
// hidden whenever the other is shown. browserView_ records the result for toggleTemplateBrowser().
void TForm1::ShowTemplateBrowser(TemplateBrowser view) {
    const bool browsing = view != TemplateBrowser::Lists;
    for (QWidget* w : std::initializer_list<QWidget*>{suiListView1, suiListView2, suiListView3, suiListView4,
                                                      suiButton41, suiButton42})
        w->setVisible(!browsing);
    Panel_mobanliulan->setVisible(browsing);
    Panel6->setVisible(view == TemplateBrowser::Pages);
    Panel7->setVisible(view == TemplateBrowser::Status);
    if (browsing)
        Panel_mobanliulan->raise();
    browserView_ = view;
}

// Asking for the view already open goes back to the lists; asking for the other one switches
// straight to it.
void TForm1::toggleTemplateBrowser(TemplateBrowser view) {
    ShowTemplateBrowser(browserView_ == view ? TemplateBrowser::Lists : view);
}

// The album preview writes its running time into the same label; this puts the project's own text
// back.
void TForm1::showTimeDisplay() {
    Label_xianshishijian->setText(context_.project.form1.Label_xianshishijian);
}

void TForm1::suiButton2Click() {
    if (!windows_)
        return;
    const QStringList files = context_.dialogs.getOpenFileNames(
        QStringLiteral("导入模板"), FileFilter(QStringLiteral("导入模板 (mpg)"), {QStringLiteral("mpg")}));
    // An empty choice is passed on as it is: ImportTemplatePackages() returns at once for an empty
    // list.
    ImportTemplatePackages(files);
}

// Used by the menu entry and by dropped files alike. The import runs in form2, and everything on
// display that depends on the template table is brought up to date after that window closes.
void TForm1::ImportTemplatePackages(const QStringList& files) {
    if (files.isEmpty() || !windows_)
        return;
    Project& p = context_.project;
    TForm2* form2 = windows_->form2;
    form2->setPackages(files);
    // Started before exec(), which does not return until the window closes; the timer then fires
    // inside the window's own event loop.
    form2->Timer1->start();
    form2->exec();

    FinishTemplateImport(p);
    showTimeDisplay();
    // Clamp, fill, frame: the page must be valid before it is drawn, and the frame depends on both
    // the page and the slot.
    ClampTemplatePage(p);
    FillTemplatePage();
    ShowSelectionFrame();
    RefreshStatusPanel();
    // Slots of a type no photo has: said now, so the user knows why the album cannot play yet.
    GuiJobHost host(context_.dialogs);
    ReportMissingPhotoTypes(p, host);
}

void TForm1::suiButton41Click() {
    if (!windows_)
        return;
    Project& p = context_.project;
    GuiJobHost host(context_.dialogs);
    // Read before the removal, since the templates behind the removed one move up a number and
    // SelectAfterRemoval() needs the selection as it was.
    const int selectedBefore = PageSelectedTemplate(p);
    const int k = TemplateToRemove(p, host);
    // 0 means that there is no template to remove; the display is refreshed all the same.
    if (k != 0) {
        TForm6* form6 = windows_->form6;
        form6->prepare(k);
        form6->exec();
        // The window can close without having removed anything; the project is then not renumbered
        // and a running preview goes on.
        if (form6->removed()) {
            FinishTemplateRemoval(p, k);
            SelectAfterRemoval(p, k, selectedBefore);
            StopTemplatePreview();
        }
    }
    showTimeDisplay();
    ClampTemplatePage(p);
    FillTemplatePage();
    ShowSelectionFrame();
    RefreshStatusPanel();
}

void TForm1::suiButton42Click() {
    Project& p = context_.project;
    GuiJobHost host(context_.dialogs);
    // On false the display is left alone, a running template preview included.
    if (!RemoveAllTemplates(p, host))
        return;
    StopTemplatePreview();
    showTimeDisplay();
    ClampTemplatePage(p);
    FillTemplatePage();
    ShowSelectionFrame();
    RefreshStatusPanel();
}

void TForm1::RefreshStatusPanel() {
    if (const std::optional<TemplateStatus> status = ComputeTemplateStatus(context_.project))
        Panel7->showStatus(*status);
    else
        Panel7->showInitialValues(); // no template left: nothing to sum up
}

void TForm1::FillTemplatePage() {
    Panel6->showPage(TemplatePageContents(context_.project));
}

// Passes 0 when the slot is not on the page or lies past the last template. With 10 templates and
// 8 a page, slot 2 of page 1 is template 10 and gets the frame; slot 3 would be 11 and does not.
void TForm1::ShowSelectionFrame() {
    const Project& p = context_.project;
    const int s = p.templatePage * p.templatesPerPage + p.selectedSlot;
    const bool onPage =
        p.selectedSlot >= 1 && p.selectedSlot <= kPagePositions && s <= p.moban_suiListView.count();
    Panel6->showSelectionFrame(onPage ? p.selectedSlot : 0);
}

void TForm1::PreviousPage() {
    GuiJobHost host(context_.dialogs);
    // The page is redrawn only if the page number changed hands successfully; otherwise the one on
    // display still fits.
    if (PreviousTemplatePage(context_.project, host))
        FillTemplatePage();
}

void TForm1::NextPage() {
    GuiJobHost host(context_.dialogs);
    if (NextTemplatePage(context_.project, host))
        FillTemplatePage();
}

// Previews the template in the selected slot of the current page. Whatever is playing is stopped
// first, because both kinds of preview use MediaPlayer1 and the same area of the window.
void TForm1::PreviewTemplate() {
    Project& p = context_.project;
    // Comes first because selectionFrameVisible(), tested further down, reflects this call.
    Panel6->showSelectionFrame(p.selectedSlot);
    if (p.playingFlag == 1)
        StopPreview();
    StopTemplatePreview();
    p.playingFlag = 0;
    if (p.moban_suiListView.isEmpty() || !Panel6->selectionFrameVisible())
        return;
    // A part-filled last page has slots without a template, so the number is checked against the
    // table before its row is read.
    const int s = p.templatePage * p.templatesPerPage + p.selectedSlot;
    if (s < 1 || s > p.moban_suiListView.count()) {
        context_.dialogs.showMessage(QStringLiteral("预览模板"),
                                     QStringLiteral("没有选中模板,选中模板后再预览."),
                                     {QStringLiteral("确定")});
        return;
    }
    if (!context_.MediaPlayer1)
        return;
    // If the package cannot be played, the panels have not been switched yet: hm_Image, shown by
    // StopTemplatePreview(), stays in place behind the message.
    const Result<void> playing = templateVideo_->play(
        *context_.MediaPlayer1, p.moban_suiListView.subItem(s - 1, TemplateColumn::PackagePath));
    if (!playing) {
        context_.dialogs.showMessage(QStringLiteral("预览模板"), playing.detail(), {QStringLiteral("确定")});
        return;
    }
    // hm_Image, Panel5 and Panel4 take turns in the preview area; the first two are hidden before
    // the template's panel comes up.
    hm_Image->hide();
    Panel5->hide();
    Panel4->show();
    Panel4->raise();
    RefreshStatusPanel();
}

// Also called when no template is playing, as a plain reset. It ends with hm_Image visible, so a
// caller about to show something else has to hide the picture afterwards.
void TForm1::StopTemplatePreview() {
    templateVideo_->stop();
    Panel4->hide();
    hm_Image->show();
}

} // namespace lumivex

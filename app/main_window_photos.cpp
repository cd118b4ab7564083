// Photo entries of the main window: import, the photo strip and the enlarged photo.
#include "app/app_windows.h"
#include "app/main_window.h"
#include "model/project.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "photos/photo_import_window.h"
#include "photos/photo_thumbnails.h"
#include "platform/image_processor.h"
#include "preview/template_pages.h"
#include "templates/template_import.h"
#include "templates/template_repeat.h"
#include "uikit/gui_job_host.h"
#include "uikit/hot_label_widget.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"
#include "uikit/table_list_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

namespace lumivex {

namespace {
// An album length of template frames (0.04 s each) as minutes:seconds, hours counted in minutes.
QString AlbumClock(long long frames) {
    // 25 frames make one second and a part of a second is dropped: 1999 frames give 79 seconds,
    // shown as 01:19, and 90000 frames give 60:00.
    const long long seconds = frames / 25;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The picture sits 22 pixels down, under the name line, and 22 + 167 = 189 leaves 4 pixels below
// it in the 193 pixel popup.
constexpr QSize kPopupSize{233, 193};
constexpr QSize kPopupPicture{224, 167};

// The popup of the right-hand thumbnails moves further left to stay inside the window.
int ExtraLeftShift(int k) {
    // k is the photo number counted from 1. Numbers 13 apart share a shift, so 12 and 25 both move
    // 103 pixels further left.
    switch (k) {
    case 11:
    case 24:
        return 35;
    case 12:
    case 25:
        return 103;
    case 13:
    case 26:
        return 173;
    default:
        return 0;
    }
}
} // namespace

// Builds the popup once, hidden and empty; ShowEnlargedPhoto() fills and places it. That method
// finds the name and picture labels by their object names, and the style sheet selects the panel
// by its own, so a renamed object has to be changed in both places.
void TForm1::buildEnlargedPhoto() {
    Panel_fangdazhaopian = new QWidget(this);
    Panel_fangdazhaopian->setObjectName(QStringLiteral("Panel_fangdazhaopian"));
    Panel_fangdazhaopian->resize(kPopupSize);
    Panel_fangdazhaopian->setAttribute(Qt::WA_StyledBackground);
    // It only shows: the pointer passes through it to the entries beneath, which close it.
    Panel_fangdazhaopian->setAttribute(Qt::WA_TransparentForMouseEvents);
    Panel_fangdazhaopian->setStyleSheet(
        QStringLiteral("#Panel_fangdazhaopian { background: #1e242f; border: 1px solid #3b9cff; }"
                       "QLabel { background: transparent; color: #e8ecf2; }"));
    auto* title = new QLabel(QStringLiteral("照片名称:"), Panel_fangdazhaopian);
    title->setObjectName(QStringLiteral("Label_fangdazhaopian_biaoti"));
    title->setAccessibleName(title->text());
    title->setFont(skin::UiFont(12, true));
    title->setGeometry(5, 3, 64, 18);
    auto* name = new QLabel(Panel_fangdazhaopian);
    name->setObjectName(QStringLiteral("Label_fangdazhaopian_mingcheng"));
    name->setFont(skin::UiFont(12));
    // The name starts where the title ends, 5 + 64 = 69, and its width of 233 - 74 = 159 leaves 5
    // pixels free at the right edge.
    name->setGeometry(69, 3, kPopupSize.width() - 74, 18);
    auto* picture = new QLabel(Panel_fangdazhaopian);
    picture->setObjectName(QStringLiteral("TiffProcessor_fangdazhaopian"));
    picture->setAccessibleName(QStringLiteral("照片"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setGeometry((kPopupSize.width() - kPopupPicture.width()) / 2, 22, kPopupPicture.width(),
                         kPopupPicture.height());
    Panel_fangdazhaopian->hide();
}

void TForm1::buildUseAllPhotos() {
    // On the photo strip's title line, at its right end.
    CheckBox_quanbuzhaopian = new QCheckBox(QStringLiteral("使用全部照片"), this);
    CheckBox_quanbuzhaopian->setObjectName(QStringLiteral("CheckBox_quanbuzhaopian"));
    CheckBox_quanbuzhaopian->setAccessibleName(CheckBox_quanbuzhaopian->text());
    CheckBox_quanbuzhaopian->setFont(skin::UiFont(12, true));
    CheckBox_quanbuzhaopian->setStyleSheet(
        QStringLiteral("QCheckBox { color: #e8ecf2; background: transparent; }"));
    CheckBox_quanbuzhaopian->setGeometry(770, 541, 120, 20);
    // Set before the connection is made: restoring the project's choice must not run
    // UseAllPhotos(), which could ask a question or change templates while the window is being
    // built.
    CheckBox_quanbuzhaopian->setChecked(context_.project.useAllPhotos);
    connect(CheckBox_quanbuzhaopian, &QCheckBox::toggled, this, &TForm1::UseAllPhotos);
}

// Runs on each change of the check box. Turning it on adds template copies until the photos are
// used, after a question if the album grows; turning it off removes those copies. The project's
// flag is set only once the user has agreed, so a refusal leaves it untouched.
void TForm1::UseAllPhotos(bool on) {
    Project& project = context_.project;
    GuiJobHost host(context_.dialogs);
    if (!on) {
        // Off: the copies it added go again, and only those.
        project.useAllPhotos = false;
        // Nothing removed means that pages, lists and photo strip still match the project, so the
        // refresh is skipped.
        if (RemoveRepeatedTemplates(project, host) == 0)
            return;
        // The selected template may have been one of the removed copies; the first template then
        // takes its place.
        if (PageSelectedTemplate(project) == 0)
            SelectTemplate(project, 1);
        refreshAfterTemplateChange();
        return;
    }
    // With no templates or no photos there is nothing to repeat yet, so only the choice is stored.
    if (project.moban_suiListView.isEmpty() || project.daoruzhaopian_suiListView.isEmpty()) {
        project.useAllPhotos = true;
        return;
    }
    // The album may grow a lot: the user says yes first, knowing by how much.
    const RepeatPlan plan = PlanRepeatForAllPhotos(project);
    // No question when nothing would be added. Buttons are numbered from 1, so any answer but 继续
    // cancels. With 10 templates and 4 to add, the message names 4 more and 14 in total.
    if (plan.added > 0 &&
        host.showMessage(
            QStringLiteral("使用全部照片"),
            QStringLiteral("为了用上全部照片,将再导入 %1 个模板(共 %2 个模板),相册时长由 %3 变为 %4。"
                           "是否继续?")
                .arg(plan.added)
                .arg(project.moban_suiListView.count() + plan.added)
                .arg(AlbumClock(plan.framesBefore), AlbumClock(plan.framesAfter)),
            {QStringLiteral("继续"), QStringLiteral("取消")}) != 1) {
        // Without the blocker, unchecking the box here would call this method again with false and
        // run the removal branch for a change that was never made.
        const QSignalBlocker quiet(CheckBox_quanbuzhaopian);
        CheckBox_quanbuzhaopian->setChecked(false);
        return;
    }
    project.useAllPhotos = true;
    if (RepeatTemplatesForAllPhotos(project, host) == 0)
        return;
    // The added copies bring new photo slots, so photos are assigned before missing types are
    // reported and the strip is redrawn.
    AssignAndFitPhotos(project, host);
    // A type with slots and no photo: said now, as after a template import.
    ReportMissingPhotoTypes(project, host);
    refreshAfterTemplateChange();
}

// Shared by both directions of UseAllPhotos(). The page number is clamped before the page is
// filled, because fewer templates can leave it past the last page, and the frame is worked out
// from the clamped page.
void TForm1::refreshAfterTemplateChange() {
    showTimeDisplay();
    ClampTemplatePage(context_.project);
    FillTemplatePage();
    ShowSelectionFrame();
    RefreshStatusPanel();
    RefreshSummaryLists();
    RefreshPhotoStrip();
}

void TForm1::ImportPhotos() {
    Project& project = context_.project;
    GuiJobHost host(context_.dialogs);
    if (!CanImportPhotos(project, host) || !windows_)
        return;
    windows_->form3->exec();
    // Done after the window closes, whatever was chosen in it, so the summary and photo list
    // follow the project's present state.
    RebuildPhotoSummary(project);
    suiListView2->refresh(true);
}

void TForm1::RefreshPhotoStrip() {
    const std::array<QImage, kStripBoxes> pictures = LoadStripPictures(context_.project);
    // Stops at the shorter of the two arrays. A box without a picture is cleared, or it would go
    // on showing the photo it held before.
    for (size_t i = 0; i < thumbnails_.size() && i < pictures.size(); ++i) {
        if (pictures[i].isNull())
            thumbnails_[i]->clear();
        else
            thumbnails_[i]->setPixmap(QPixmap::fromImage(pictures[i]));
    }
}

// Shows the popup above thumbnail photoNumber, which counts from 1 while thumbnails_ and
// photoHoverFlags count from 0. A number with no photo or no thumbnail shows nothing.
void TForm1::ShowEnlargedPhoto(int photoNumber) {
    Project& project = context_.project;
    const std::optional<EnlargedPhoto> photo = EnlargedPhotoFor(project, photoNumber);
    if (!photo || photoNumber > static_cast<int>(thumbnails_.size()))
        return;
    Panel_fangdazhaopian->raise();
    // Held by reference because it is used up here: 1 allows one showing, and setting it to 0
    // below makes further calls return early, without decoding the photo again, until the flag is
    // 1 once more.
    int& flag = project.photoHoverFlags[static_cast<size_t>(photoNumber - 1)];
    if (flag != 1)
        return;
    const QRect box = thumbnails_[static_cast<size_t>(photoNumber - 1)]->geometry();
    const int leftOffset = photoNumber == 1 ? 0 : project.form1.Edit_fangdazhaopian_left.toInt();
    const int gap = project.form1.Edit_fangdazhaopian_top.toInt();
    // The popup's lower edge ends gap pixels above the thumbnail. For photo 12 with its box at
    // 500, 560, a left offset of 60 and a gap of 5, x is 500 - 60 - 103 = 337 and y is 560 - 193 -
    // 5 = 362.
    Panel_fangdazhaopian->move(box.left() - leftOffset - ExtraLeftShift(photoNumber),
                               box.top() - Panel_fangdazhaopian->height() - gap);
    flag = 0;

    auto* name = Panel_fangdazhaopian->findChild<QLabel*>(QStringLiteral("Label_fangdazhaopian_mingcheng"));
    auto* picture = Panel_fangdazhaopian->findChild<QLabel*>(QStringLiteral("TiffProcessor_fangdazhaopian"));
    name->setText(photo->name);
    name->setAccessibleName(photo->name);
    // Decoded at the size it is shown, whatever the photo's own size.
    ImageProcessor processor(kPopupPicture.width(), kPopupPicture.height());
    QImage shown;
    // If loading or decoding fails, shown stays null: the popup still opens with the photo's name,
    // and the picture label is cleared so that the previous photo does not appear under it.
    if (processor.load(photo->path)) {
        processor.fit();
        if (Result<QImage> decoded = processor.displayedPicture())
            shown = std::move(*decoded);
    }
    if (shown.isNull())
        picture->clear();
    else
        picture->setPixmap(QPixmap::fromImage(shown));
    Panel_fangdazhaopian->show();
}

} // namespace lumivex

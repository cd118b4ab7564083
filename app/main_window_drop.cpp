// Files dropped on the main window: sorted by the core, imported through the menu entries' windows.
#include "app/app_windows.h"
#include "app/main_window.h"
#include "lyrics/lyric_selection.h"
#include "lyrics/lyric_window.h"
#include "model/project.h"
#include "music/music_selection.h"
#include "music/music_window.h"
#include "photos/photo_import.h"
#include "photos/photo_import_window.h"
#include "storage/dropped_files.h"
#include "uikit/gui_job_host.h"
#include "uikit/hot_label_widget.h"
#include "uikit/shell_context.h"
#include "uikit/table_list_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace lumivex {

namespace {
// The files stay where they are: a drop is always a copy, never a move the source would finish
// by deleting them.
bool TakeAsCopy(QDropEvent* event) {
    if (!(event->possibleActions() & Qt::CopyAction))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}
} // namespace

// Drops are taken when the import entries could be clicked: after the start-up and not while
// the album preview plays.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    const bool importsUsable = startupDone_ && !menuLabels_.empty() && menuLabels_[0]->isEnabled();
    if (!importsUsable || LocalFiles(event->mimeData()).isEmpty() || !TakeAsCopy(event))
        event->ignore();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!TakeAsCopy(event))
        event->ignore();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty() || !TakeAsCopy(event))
        return;
    // The drag's source waits for the drop to finish: the imports run once it has.
    QMetaObject::invokeMethod(
        this, [this, files] { ImportDroppedFiles(files); }, Qt::QueuedConnection);
}

void TForm1::ImportDroppedFiles(const QStringList& paths) {
    if (!windows_)
        return;
    Project& p = context_.project;
    const DroppedFiles dropped = SortDroppedFiles(paths);
    {
        GuiJobHost host(context_.dialogs);
        ReportUnknownDroppedFiles(dropped, host);
    }
    if (!dropped.templates.isEmpty())
        ImportTemplatePackages(dropped.templates);
    if (!dropped.photos.isEmpty()) {
        GuiJobHost host(context_.dialogs);
        if (CanImportPhotos(p, host)) {
            windows_->form3->importFiles(dropped.photos);
            RebuildPhotoSummary(p);
            suiListView2->refresh(true);
        }
    }
    if (!dropped.songs.isEmpty()) {
        windows_->form7->addSongs(dropped.songs);
        RebuildMusicSummary(p);
    }
    if (!dropped.lyrics.isEmpty()) {
        windows_->form8->addLyrics(dropped.lyrics);
        RebuildLyricSummary(p);
    }
    if (!dropped.songs.isEmpty() || !dropped.lyrics.isEmpty()) {
        RefreshStatusPanel();
        RefreshSummaryLists();
    }
}

} // namespace lumivex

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
    // Lyric i goes with song i: the drop's files are paired by name before they are added.
    const DroppedSongsAndLyrics paired = PairDroppedLyrics(dropped.songs, dropped.lyrics);
    int songsAdded = 0;
    if (!paired.songs.isEmpty()) {
        const int before = p.form7.suiListView2.count();
        windows_->form7->addSongs(paired.songs);
        songsAdded = p.form7.suiListView2.count() - before;
        RebuildMusicSummary(p);
    }
    // After a song the import could not take, the songs after it are not added either: their
    // lyrics would go with later songs.
    const QStringList lyrics =
        songsAdded < paired.songs.size() ? paired.lyrics.mid(0, songsAdded) : paired.lyrics;
    if (!lyrics.isEmpty()) {
        windows_->form8->addLyrics(lyrics);
        RebuildLyricSummary(p);
    }
    {
        GuiJobHost host(context_.dialogs);
        ReportSongsWithoutLyrics(paired, songsAdded, host);
    }
    if (!dropped.songs.isEmpty() || !dropped.lyrics.isEmpty()) {
        RefreshStatusPanel();
        RefreshSummaryLists();
    }
}

} // namespace lumivex

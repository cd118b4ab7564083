/*
 * Removes photos and keeps three things in agreement: the two photo lists, the photo numbers
 * stored in the slots, and the numbered thumbnail files. A photo's number is its row plus one, so
 * removing a row shifts the numbers of the photos behind it. Slots are renumbered first, then the
 * row and its thumbnail go, and then the later thumbnails move down. The steps can be called
 * singly, which lets a window pause between them.
 */
#include "photos/photo_removal.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "photos/photo_messages.h"
#include "photos/photo_thumbnails.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumivex {

namespace {}

// The removal button is first in the button list, and only the answer 1 counts as consent.
bool ConfirmRemovePhoto(JobHost& host) {
    return host.showMessage(photo_text::RemoveCaption(), photo_text::RemoveOneText(),
                            photo_text::RemoveOneButtons()) == 1;
}

bool ConfirmRemoveAllPhotos(JobHost& host) {
    return host.showMessage(photo_text::RemoveCaption(), photo_text::RemoveAllText(),
                            photo_text::RemoveAllButtons()) == 1;
}

// Photo number 0 marks a free slot. Example: removing index 1 (photo 2) turns slots holding 1, 2,
// 3, 4 into 1, 0, 2, 3. Only the freed slot loses its fitted mark, as the others still show the
// same photo.
void FreeSlotsOfPhoto(Project& project, int index) {
    TextTable& slots = project.zhaopiandaxiao_suiListView;
    const int removed = index + 1;
    for (int row = 0; row < slots.count(); ++row) {
        const int photo = slots.subItemInt(row, SlotColumn::Photo);
        if (photo == removed) {
            slots.setSubItem(row, SlotColumn::Photo, QStringLiteral("0"));
            slots.setSubItem(row, SlotColumn::Fitted, QStringLiteral("0"));
        } else if (photo > removed) {
            // Photo numbers are row positions: keep pointing at the same photo.
            slots.setSubItem(row, SlotColumn::Photo, QString::number(photo - 1));
        }
    }
}

void RemovePhotoRow(Project& project, int index, JobHost& host) {
    TextTable& photos = project.daoruzhaopian_suiListView;
    host.setProgressRange(0, photos.count());
    host.setProgress(0);
    // Thumbnails are found by number, not through the row, and there may be one for each
    // extension.
    for (const QString& path : ThumbnailFiles(project, index + 1))
        QFile::remove(path);
    photos.removeAt(index);
    // The photo window's list is checked separately, so a shorter list there is left alone.
    if (index < project.form3.suiListView1.count())
        project.form3.suiListView1.removeAt(index);
    host.advance();
}

void MoveThumbnailsDown(Project& project, int number, JobHost& host) {
    // Runs after the row is gone, so the count is the new one: of 5 photos with photo 2 removed, k
    // goes from 2 to 4 and pic3 to pic5 become pic2 to pic4. Ascending order matters, because each
    // target has been moved away or deleted before it is taken.
    for (int k = number; k <= project.daoruzhaopian_suiListView.count(); ++k) {
        for (const QString& path : ThumbnailFiles(project, k + 1)) {
            const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix();
            const QString target = ThumbnailPath(project, k, suffix);
            // QFile::rename does not overwrite, so a file left under the target name has to go
            // first.
            QFile::remove(target);
            QFile::rename(path, target);
        }
        host.yield();
    }
}

void RemovePhotoRows(Project& project, int index, JobHost& host) {
    // Read before the removal, because the count is one lower afterwards and the bar has to end at
    // the old maximum.
    const int maximum = project.daoruzhaopian_suiListView.count();
    RemovePhotoRow(project, index, host);
    MoveThumbnailsDown(project, index + 1, host);
    host.setProgress(maximum);
}

void RemovePhoto(Project& project, int index, JobHost& host) {
    if (index < 0 || index >= project.daoruzhaopian_suiListView.count())
        return;
    FreeSlotsOfPhoto(project, index);
    RemovePhotoRows(project, index, host);
}

void RemoveAllPhotos(Project& project) {
    project.form3.suiListView1.clear();
    project.daoruzhaopian_suiListView.clear();
    TextTable& slots = project.zhaopiandaxiao_suiListView;
    for (int row = 0; row < slots.count(); ++row) {
        slots.setSubItem(row, SlotColumn::Photo, QStringLiteral("0"));
        slots.setSubItem(row, SlotColumn::Fitted, QStringLiteral("0"));
    }
    const QDir folder(ThumbnailFolder(project));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
    // The next assignment starts again from the beginning of the rotation for both types.
    project.jpgRoundRobin = 0;
    project.pngRoundRobin = 0;
}

} // namespace lumivex

/*
 * Brings photo files into the project and makes their thumbnails. A readable file is decoded,
 * measured, added as a row to the photo window's list and to the imported-photo list, and then
 * resampled to a numbered thumbnail. The row position gives that number, so rows and thumbnails
 * have to stay in step. Slots are filled afterwards, and a photo type lacking at that point stays
 * as a flag in the project until it is reported.
 */
#include "photos/photo_import.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "photos/photo_fitting.h"
#include "photos/photo_messages.h"
#include "photos/photo_thumbnails.h"
#include "platform/image_processor.h"

#include <QFile>
#include <QFileInfo>

namespace lumivex {

bool CanImportPhotos(const Project& project, JobHost& host) {
    if (!project.moban_suiListView.isEmpty())
        return true;
    host.showMessage(photo_text::ImportCaption(), photo_text::NoTemplate(), photo_text::OkButton());
    return false;
}

PhotoImportResult ImportPhotoFiles(Project& project, const QStringList& files, JobHost& host) {
    PhotoImportResult result;
    // The slot rows are room for the fitting that follows: with 3 files and 5 slot rows the range
    // is 0 to 8, and the import itself ends at 3.
    host.setProgressRange(0, int(files.size()) + project.zhaopiandaxiao_suiListView.count());
    host.setProgress(0);
    const QString folder = ThumbnailFolder(project);
    QString scratch;
    ImageProcessor TiffProcessor2(kThumbnailSize.width(), kThumbnailSize.height());

    for (const QString& file : files) {
        // Decoded once, at thumbnail size; this also proves the file is a picture
        // before any row is written.
        bool decoded = false;
        if (TiffProcessor2.load(file)) {
            // The displayed size that results from fitting is also the size the thumbnail is
            // written in further down.
            TiffProcessor2.fit();
            decoded = TiffProcessor2.displayedPicture().ok();
        }
        if (!decoded) {
            host.showMessage(photo_text::ImportCaption(), photo_text::UnreadablePhoto(file),
                             photo_text::OkButton());
            result.skipped.append(file);
            // A skipped file takes its step too, otherwise the bar would fall behind the file
            // count.
            host.advance();
            continue;
        }

        // This is only a warning: the photo goes on through the import with what could be decoded.
        if (!ImageProcessor::PictureDataComplete(file))
            host.showMessage(photo_text::ImportCaption(), photo_text::IncompletePhoto(file),
                             photo_text::OkButton());

        const QFileInfo info(file);
        const QString suffix = info.suffix();
        const QString extension = QLatin1Char('.') + suffix;
        // Only the last suffix is cut off: "a.b.jpg" gives the extension ".jpg" and the name
        // "a.b".
        QString name = info.fileName().chopped(extension.size());
        const QStringList cells{name,
                                suffix.right(3),
                                QString::number(TiffProcessor2.pixelWidth()),
                                QString::number(TiffProcessor2.pixelHeight()),
                                QString::number(TiffProcessor2.horizontalResolution()),
                                QString::number(TiffProcessor2.verticalResolution()),
                                file};
        project.form3.suiListView1.append(cells);
        project.daoruzhaopian_suiListView.append(cells);
        // Taken after the append, so numbers start at 1: the photo in row 0 gets thumbnail "pic1".
        const int number = project.form3.suiListView1.count();

        // The resampled copy takes the source's file name in the thumbnail folder;
        // a photo named like an existing thumbnail goes through a scratch copy so
        // that thumbnail is not overwritten.
        QString source = file;
        for (int k = 1; QFileInfo::exists(ThumbnailPath(project, k, extension)); ++k) {
            if (name == QStringLiteral("pic") + QString::number(k)) {
                scratch = folder + QStringLiteral("wenjiantu") + extension;
                QFile::remove(scratch);
                QFile::copy(file, scratch);
                source = scratch;
                // This name equals no "pic" + k, so the remaining rounds of the loop change
                // nothing.
                name = QStringLiteral("wenjiantu");
            }
        }
        const QString target = ThumbnailPath(project, number, extension);
        bool ok = false;
        if (TiffProcessor2.openResampleSource(source)) {
            const Result<QString> written = TiffProcessor2.writeResampled(
                folder, TiffProcessor2.displayedWidth(), TiffProcessor2.displayedHeight());
            ok = written.ok();
            // If the file was written under the target name already, removing the target would
            // delete the new thumbnail, so the rename is left out.
            if (ok && *written != target) {
                QFile::remove(target); // a stale file would block the rename
                ok = QFile::rename(*written, target);
            }
        }
        if (!ok)
            host.showMessage(photo_text::ImportCaption(), photo_text::ThumbnailNotWritten(target),
                             photo_text::OkButton());
        // The rows are in both lists by now, so a photo whose thumbnail failed still counts as
        // imported.
        ++result.imported;
        host.advance();
        host.yield();
    }

    if (!scratch.isEmpty())
        QFile::remove(scratch);
    if (!project.form3.suiListView1.isEmpty())
        project.form3.suiListView1.setSelected(project.form3.suiListView1.count() - 1);
    return result;
}

PhotoImportResult ImportPhotos(Project& project, const QStringList& files, JobHost& host) {
    PhotoImportResult result = ImportPhotoFiles(project, files, host);
    // Continues on the progress range set by the import, which left room for the slots.
    AssignAndFitPhotos(project, host);
    return result;
}

// Clearing a flag after its message means one failed assignment is reported once. Both messages
// can appear in the same call, since the two flags are independent.
void ReportMissingPhotoTypes(Project& project, JobHost& host) {
    if (project.missingJpgPhotoFlag) {
        host.showMessage(photo_text::ImportCaption(), photo_text::NeedJpgPhoto(), photo_text::OkButton());
        project.missingJpgPhotoFlag = false;
    }
    if (project.missingPngPhotoFlag) {
        host.showMessage(photo_text::ImportCaption(), photo_text::NeedPngPhoto(), photo_text::OkButton());
        project.missingPngPhotoFlag = false;
    }
}

// Starts from an empty list, so repeated calls leave no duplicates and the summary keeps the row
// order of the photo list.
void RebuildPhotoSummary(Project& project) {
    TextTable& summary = project.form1.suiListView2;
    summary.clear();
    const TextTable& photos = project.form3.suiListView1;
    for (int i = 0; i < photos.count(); ++i)
        summary.append({photos.caption(i), photos.subItem(i, PhotoColumn::Type)});
}

} // namespace lumivex

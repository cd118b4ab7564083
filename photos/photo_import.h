#pragma once

#include <QString>
#include <QStringList>

namespace lumivex {

class Project;
class JobHost;

struct PhotoImportResult {
    int imported = 0;
    QStringList skipped; // files that are not readable pictures
};

// False (after telling the user) when there is no template to import photos for.
bool CanImportPhotos(const Project& project, JobHost& host);

// Imports photo files in order: measures each, appends its row to the photo
// window's list and the imported-photo list, and writes its thumbnail "pic" + n
// + its extension fitted into 57 x 47. A file that is not a readable picture is
// reported and skipped before any row is written. Sets the host's progress range
// to files + slot rows and advances once per file.
PhotoImportResult ImportPhotoFiles(Project& project, const QStringList& files, JobHost& host);

// The whole import job: ImportPhotoFiles, then AssignAndFitPhotos.
PhotoImportResult ImportPhotos(Project& project, const QStringList& files, JobHost& host);

// Shows and clears the missing-type flags left by the assignment (JPG first).
void ReportMissingPhotoTypes(Project& project, JobHost& host);

// Rebuilds the main window's photo summary list from the photo window's list.
void RebuildPhotoSummary(Project& project);

} // namespace lumivex

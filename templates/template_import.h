#pragma once

#include "model/error.h"
#include "templates/package_reader.h"

#include <QStringList>
#include <QVector>
#include <functional>

namespace lumivex {

class JobHost;
class Project;

// The rows one valid package adds, with `number` as their caption.
struct TemplateRows {
    QStringList moban;                   // template list
    QVector<QStringList> zhaopian;       // background pictures
    QVector<QStringList> yinyue;         // songs
    QVector<QStringList> lrc;            // lyric files
    QVector<QStringList> zhaopiandaxiao; // picture slots
};
TemplateRows RowsForPackage(const PackageInfo& package, const QString& packagePath, int number);

// A batch outcome: the import goes on past a refused package, so the counts and the errors of
// single packages are data of the result, not a failure of the whole.
struct TemplateImportResult {
    int imported = 0;
    int invalid = 0;
    QList<Error> errors; // one per refused package or failed extraction; the detail is its log line
    QStringList details() const;
};

// Imports packages in the order given, as the import job does: a number, rows,
// a fresh template folder and its background pictures for every valid package whose
// movie can be played (CheckTemplateMovie); the message "导入的模板不正确." for every
// other one, with the file and the reason in `errors`. When photos are imported,
// `assignPhotos` runs after the last package (it assigns and fits them). Then the
// template summary list, the time display and the selected slot are updated.
TemplateImportResult ImportTemplates(Project& project, const QStringList& packagePaths, JobHost& host,
                                     const std::function<void()>& assignPhotos = {});

// The two halves of ImportTemplates, for the import window that runs the photo
// hand-off in timer ticks of its own between them. The first reads and extracts
// the packages (progress range: packages + slot rows before the import); the
// second rebuilds the summary list and time display and selects template 1.
TemplateImportResult ImportTemplatePackages(Project& project, const QStringList& packagePaths, JobHost& host);
void FinishTemplateImport(Project& project);

// Why a valid package's template cannot be played: no frames, a movie whose frame count
// differs from the directory's by more than one, a movie beyond the player's bounds
// (movie_json_check.h), picture slots too large (Format); the movie cannot be read (Read).
// `folder` is where the movie will play, with the background pictures already cut into it.
Result<void> CheckTemplateMovie(const PackageInfo& package, const QString& packagePath,
                                const QString& folder);

// The template's kind as its summary row shows it: the shape of its stage ("4:3 横屏",
// "9:16 竖屏", "1:1 方形"; the TV sizes fill a 4:3 picture, other stages keep their proportions).
QString StageShapeText(int width, int height);

// Rebuilds the main window's template summary list from the template list.
void RebuildTemplateSummary(Project& project);

// "00:00     " + the first summary row's duration, or "00:00     00:00".
void UpdateTimeDisplay(Project& project);

} // namespace lumivex

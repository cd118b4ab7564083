/*
 * Brings package files into a Project: each is read, its backgrounds are cut into a numbered
 * folder, its movie is loaded as a test, and only then are its rows added to the project's tables.
 * A refused package is reported through the host, and the loop goes on with the next path. The
 * template number ties the parts together: it selects the folder and is the first cell of each
 * row. The summary is rebuilt from the tables after the import, and the time display reads the
 * summary, so the two must run in that order.
 */
#include "templates/template_import.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "music/clock.h"
#include "platform/movie_json_check.h"
#include "platform/movie_player.h"
#include "storage/paths.h"
#include "storage/working_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <cstdlib>
#include <numeric>

namespace lumivex {

// Background names are lower-cased to match the files extractBackgrounds writes; slot names and
// types are lower-cased too, while songs and lyric files keep their case. Offsets and sizes stay
// decimal text.
TemplateRows RowsForPackage(const PackageInfo& p, const QString& packagePath, int number) {
    const QString n = QString::number(number);
    TemplateRows rows;
    rows.moban = {n,           p.templateName, p.movieOffset, p.movieSize, p.templateType, p.durationFrames,
                  p.frameRate, p.width,        p.height,      packagePath};
    for (const auto& i : p.images)
        rows.zhaopian.append({n, i.name.toLower(), i.type.toLower(), i.offset, i.size});
    for (const auto& s : p.songs)
        rows.yinyue.append({n, s.name, s.type, s.offset, s.size, s.time1, s.time2});
    for (const auto& l : p.lyrics)
        rows.lrc.append({n, l.name, l.type, l.offset, l.size});
    for (const auto& s : p.slots)
        rows.zhaopiandaxiao.append({n, s.name.toLower(), s.type.toLower(), s.width, s.height,
                                    QStringLiteral("0"), QStringLiteral("0")});
    return rows;
}

// Also covers folders or background pictures that failed for a package that was still imported, so
// lines here do not imply that `invalid` is above 0.
QStringList TemplateImportResult::details() const {
    QStringList lines;
    for (const Error& e : errors)
        lines << e.detail;
    return lines;
}

namespace {

// Cuts every background picture of the package into `folder` as its lower-cased name + ".dll".
void extractBackgrounds(const PackageInfo& package, const QString& packagePath, const QString& folder,
                        TemplateImportResult& result) {
    for (const PackageInfo::File& image : package.images) {
        const Result<void> cut =
            CutEmbeddedFile(packagePath, image.offset.toLongLong(), image.size.toLongLong(),
                            folder + QLatin1Char('/') + image.name.toLower() + QStringLiteral(".dll"));
        // One failed picture does not stop the others or refuse the package; CheckTemplateMovie
        // makes that decision afterwards.
        if (!cut)
            result.errors.append(cut.error());
    }
}

} // namespace

// Checks the directory's own numbers first and loads the movie into a player last. The backgrounds
// must already be in `folder`, which the player receives along with the movie data.
Result<void> CheckTemplateMovie(const PackageInfo& package, const QString& packagePath,
                                const QString& folder) {
    const auto refuse = [&](Error::Kind kind, const QString& why) { return Error{kind, packagePath, why}; };
    const qint64 frames = package.durationFrames.toLongLong();
    if (frames < 1)
        return refuse(Error::Kind::Format, QStringLiteral("模板没有画面(帧数为 0)"));
    qint64 slotPixels = 0;
    for (const PackageInfo::Slot& slot : package.slots) {
        const qint64 w = slot.width.toLongLong(), h = slot.height.toLongLong();
        // Each side is bounded before the multiplication: the directory allows numbers of 18
        // digits, whose product would overflow qint64, while 16384 × 16384 is only 268435456.
        if (w < 1 || h < 1 || w > 16384 || h > 16384)
            return refuse(Error::Kind::Format,
                          QStringLiteral("照片位置 %1 的大小不能用(%2 × %3)").arg(slot.name).arg(w).arg(h));
        slotPixels += w * h;
    }
    if (slotPixels > kMaxMovieImagePixels)
        return refuse(Error::Kind::Format,
                      QStringLiteral("照片位置合计超过 %1 像素").arg(kMaxMovieImagePixels));
    // Bounded before the read because the whole movie is held in memory.
    const qint64 size = package.movieSize.toLongLong();
    if (size > kMaxMovieBytes)
        return refuse(Error::Kind::Format, QStringLiteral("动画大于 %1 字节").arg(kMaxMovieBytes));
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(package.movieOffset.toLongLong()))
        return refuse(Error::Kind::Read, QStringLiteral("无法读取模板里的动画"));
    const QByteArray movie = file.read(size);
    if (movie.size() != size)
        return refuse(Error::Kind::Read, QStringLiteral("无法读取模板里的动画"));
    MoviePlayer player;
    if (const Result<void> loaded = player.setMovieData(movie, folder); !loaded)
        return refuse(loaded.error().kind, QStringLiteral("动画无法播放：%1").arg(loaded.detail()));
    // A difference of one frame is tolerated: with 250 in the directory, 249 to 251 pass and 252
    // is refused.
    if (std::abs(player.totalFrames() - frames) > 1)
        return refuse(
            Error::Kind::Format,
            QStringLiteral("模板目录写的是 %1 帧,动画却有 %2 帧").arg(frames).arg(player.totalFrames()));
    return {};
}

TemplateImportResult ImportTemplates(Project& project, const QStringList& packagePaths, JobHost& host,
                                     const std::function<void()>& assignPhotos) {
    // The callback comes after this call so that the new slot rows exist when it runs, and before
    // FinishTemplateImport, which sets the selected slot. It is skipped when it is empty or when
    // daoruzhaopian_suiListView has no rows.
    TemplateImportResult result = ImportTemplatePackages(project, packagePaths, host);
    if (!project.daoruzhaopian_suiListView.isEmpty() && assignPhotos)
        assignPhotos();
    FinishTemplateImport(project);
    return result;
}

TemplateImportResult ImportTemplatePackages(Project& project, const QStringList& packagePaths,
                                            JobHost& host) {
    TemplateImportResult result;
    // Counts the slot rows already in the project as well as the packages; the value is taken
    // before the loop appends more rows.
    host.setProgressRange(0,
                          static_cast<int>(packagePaths.size()) + project.zhaopiandaxiao_suiListView.count());
    host.setProgress(0);
    for (const QString& path : packagePaths) {
        const QString fullPath = QFileInfo(path).absoluteFilePath();
        const Result<PackageInfo> read = ReadPackage(fullPath);
        if (!read) {
            ++result.invalid;
            // Appended before the message is shown, because the message text is taken from
            // errors.back().
            result.errors.append({read.error().kind, fullPath,
                                  QStringLiteral("模板文件“%1”：%2").arg(fullPath, read.detail())});
            host.showMessage(QStringLiteral("导入模板"),
                             IsSpecialFile(fullPath)
                                 ? QStringLiteral("无法打开模板文件“%1”：不是普通文件").arg(fullPath)
                                 : QStringLiteral("导入的模板不正确.\n") + result.errors.back().detail,
                             {QStringLiteral("确定")});
            continue;
        }
        // The movie is checked where it will be played, beside its background pictures: its
        // frame count against the directory's, its work and pictures against the player's bounds.
        const int number = project.templateCount + 1;
        // The number is only a candidate until the movie check passes. With templateCount at 3, a
        // refused package tries 4 and the next one gets 4 again, so refusals leave no gaps.
        const QString folder = TemplateFolder(project, number);
        // A folder left by an earlier template of this number holds nothing of the new one.
        if (QFileInfo::exists(folder))
            DeleteFolderTree(folder);
        // A failure is recorded but does not end this package's import; the steps below still run.
        if (!QDir().mkpath(folder))
            result.errors.append(
                {Error::Kind::Write, folder, QStringLiteral("无法建立文件夹“%1”").arg(folder)});
        // Must come before CheckTemplateMovie, which loads the movie against this folder.
        extractBackgrounds(*read, fullPath, folder, result);
        if (const Result<void> playable = CheckTemplateMovie(*read, fullPath, folder); !playable) {
            DeleteFolderTree(folder);
            ++result.invalid;
            result.errors.append({playable.error().kind, fullPath,
                                  QStringLiteral("模板文件“%1”：%2").arg(fullPath, playable.detail())});
            // The reason under the message: which template, and what about it.
            host.showMessage(QStringLiteral("导入模板"),
                             QStringLiteral("导入的模板不正确.\n") + result.errors.back().detail,
                             {QStringLiteral("确定")});
            continue;
        }

        // The package is accepted from here on, so the count and the rows change together; a
        // refusal above leaves both untouched.
        project.templateCount = number;
        const TemplateRows rows = RowsForPackage(*read, fullPath, number);
        project.moban_suiListView.append(rows.moban);
        for (const auto& r : rows.zhaopian)
            project.zhaopian_suiListView.append(r);
        for (const auto& r : rows.yinyue)
            project.yinyue_suiListView.append(r);
        for (const auto& r : rows.lrc)
            project.lrc_suiListView.append(r);
        for (const auto& r : rows.zhaopiandaxiao)
            project.zhaopiandaxiao_suiListView.append(r);
        ++result.imported;
        // Comes after the rows are in, so the project holds the complete template when the host
        // takes over in yield().
        host.advance();
        host.yield();
    }
    return result;
}

// The summary comes first because UpdateTimeDisplay takes its text from the summary's first row.
void FinishTemplateImport(Project& project) {
    RebuildTemplateSummary(project);
    UpdateTimeDisplay(project);
    project.selectedSlot = 1;
}

QString StageShapeText(int width, int height) {
    if (width <= 0 || height <= 0)
        return QStringLiteral("画面未知");
    const QString orientation = width > height   ? QStringLiteral("横屏")
                                : width < height ? QStringLiteral("竖屏")
                                                 : QStringLiteral("方形");
    // These video sizes have pixels that are not square, so the plain ratio would mislead: 720 ×
    // 576 would come out as 5:4 and 720 × 480 as 3:2. They must be caught before the division
    // below.
    const QSize stage(width, height);
    if (stage == QSize(352, 288) || stage == QSize(720, 576) || stage == QSize(352, 240) ||
        stage == QSize(720, 480))
        return QStringLiteral("4:3 ") + orientation;
    // Both sides are positive here, so the divisor is at least 1. 1920 × 1080 divides by 120 to
    // 16:9, while 1366 × 768 divides by 2 to 683:384 and is shown by its size instead.
    const int d = std::gcd(width, height);
    const int w = width / d, h = height / d;
    // A ratio of small numbers reads as a shape; any other stage is given by its size.
    if (w <= 21 && h <= 21)
        return QStringLiteral("%1:%2 %3").arg(w).arg(h).arg(orientation);
    return QStringLiteral("%1×%2 %3").arg(width).arg(height).arg(orientation);
}

// Starts from an empty table each time, so it can be called again without doubling rows. A slot
// belongs to the template whose caption it shares.
void RebuildTemplateSummary(Project& project) {
    TextTable& summary = project.form1.suiListView1;
    summary.clear();
    const TextTable& templates = project.moban_suiListView;
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    for (int i = 0; i < templates.count(); ++i) {
        const QString caption = templates.caption(i);
        int slotCount = 0;
        for (int s = 0; s < slots.count(); ++s)
            slotCount += slots.caption(s) == caption ? 1 : 0;
        // FramesToClock leaves its result in the project and ClockText reads it from there, so
        // this call must come before the row is built, once for each template.
        FramesToClock(project, templates.subItem(i, TemplateColumn::Frames).toLongLong());
        summary.append({templates.subItem(i, TemplateColumn::Name),
                        StageShapeText(templates.subItemInt(i, TemplateColumn::Width),
                                       templates.subItemInt(i, TemplateColumn::Height)),
                        ClockText(project), QString::number(slotCount)});
    }
}

// Shows the length of the first template only, or 00:00 when there is none.
void UpdateTimeDisplay(Project& project) {
    const TextTable& summary = project.form1.suiListView1;
    project.form1.Label_xianshishijian =
        QStringLiteral("00:00     ") +
        (summary.isEmpty() ? QStringLiteral("00:00") : summary.subItem(0, TemplateSummaryColumn::Length));
}

} // namespace lumivex

/*
 * Copies one song or lyric file from a template package into the cache folder, so that later calls
 * for the same file end at the existence check. The row leads through two tables: the selection
 * list names a template row and an item row, and these give the package path and the offset and
 * size to cut.
 */
#include "render/template_item_cut.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "render/render_session.h"
#include "storage/paths.h"
#include "templates/package_reader.h"

#include <QFileInfo>

namespace lumivex {

void CutOutTemplateItem(RenderSession& s, const TemplateItemLists& lists, int row) {
    Project& p = s.project;
    const QString what = QString::fromUtf8(lists.what);
    if (row >= lists.used.count())
        return;
    const QString name = lists.used.subItem(row, InUseColumn::Name),
                  type = lists.used.subItem(row, InUseColumn::Type);
    // The name becomes part of a path below, so a refused name is logged and skipped before that
    // path is built.
    if (!IsSafeFileName(name + QLatin1Char('.') + type)) {
        s.lstProgress.append(QStringLiteral("错误：%1名“%2”不安全").arg(what, name));
        return;
    }
    const QString target =
        ProgramPath(p, QString::fromLatin1(lists.cacheFolder)) + name + QLatin1Char('.') + type;
    // Tested before the template lookup, so a cached file is enough even if its template is no
    // longer listed.
    if (QFileInfo::exists(target))
        return;
    const int templateRow = lists.selection.subItemInt(row, MediaFileColumn::TemplateRow);
    const int itemRow = lists.selection.subItemInt(row, MediaFileColumn::ItemRow);
    // The row numbers were stored earlier and may no longer fit the tables; both are checked
    // before they are used as indexes.
    if (templateRow < 0 || templateRow >= p.moban_suiListView.count() || itemRow < 0 ||
        itemRow >= lists.packageItems.count()) {
        s.lstProgress.append(QStringLiteral("错误：%1“%2”没有对应的模板。").arg(what, name));
        return;
    }
    const QString package = p.moban_suiListView.subItem(templateRow, TemplateColumn::PackagePath);
    const Result<void> cut =
        CutEmbeddedFile(package, lists.packageItems.subItem(itemRow, PackageItemColumn::Offset).toLongLong(),
                        lists.packageItems.subItem(itemRow, PackageItemColumn::Size).toLongLong(), target);
    if (!cut)
        s.lstProgress.append(
            QStringLiteral("错误：无法从“%3”取出%1“%2”：%4").arg(what, name, package, cut.detail()));
    // Reached after a cut, done or failed, so a stop can take effect between files; the early
    // returns above skip it.
    s.processEvents();
}

} // namespace lumivex

#include "templates/template_repeat.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "templates/template_import.h"

namespace lumivex {

namespace {

struct TypeCounts {
    int jpg = 0, png = 0;
};

TypeCounts countTypes(const TextTable& table, int column) {
    TypeCounts c;
    for (int row = 0; row < table.count(); ++row) {
        const QString type = table.subItem(row, column).toLower();
        c.jpg += type == QLatin1String("jpg");
        c.png += type == QLatin1String("png");
    }
    return c;
}

// The shortest period p with which the template list repeats its packages (the list itself
// when it does not repeat), so the next copy is row count % p.
int repeatPeriod(const TextTable& templates) {
    const int n = templates.count();
    for (int p = 1; p < n; ++p) {
        bool repeats = true;
        for (int i = p; i < n && repeats; ++i)
            repeats = templates.subItem(i, TemplateColumn::PackagePath) ==
                      templates.subItem(i - p, TemplateColumn::PackagePath);
        if (repeats)
            return p;
    }
    return n;
}

} // namespace

int RepeatTemplatesForAllPhotos(Project& project, JobHost& host) {
    const TypeCounts photos = countTypes(project.daoruzhaopian_suiListView, PhotoColumn::Type);
    TypeCounts slots = countTypes(project.zhaopiandaxiao_suiListView, SlotColumn::Type);
    const TextTable& templates = project.moban_suiListView;
    if (templates.count() == 0)
        return 0;
    // A type without any slot cannot be helped by repeating; it must not loop forever either.
    const bool needJpg = slots.jpg > 0, needPng = slots.png > 0;
    int added = 0;
    while ((needJpg && slots.jpg < photos.jpg) || (needPng && slots.png < photos.png)) {
        const int period = repeatPeriod(templates);
        const QString package = templates.subItem(templates.count() % period, TemplateColumn::PackagePath);
        const int before = project.zhaopiandaxiao_suiListView.count();
        const TemplateImportResult r = ImportTemplates(project, {package}, host);
        if (r.imported != 1 || project.zhaopiandaxiao_suiListView.count() == before)
            break; // the package is gone or changed: stop rather than loop
        ++added;
        slots = countTypes(project.zhaopiandaxiao_suiListView, SlotColumn::Type);
    }
    return added;
}

} // namespace lumivex

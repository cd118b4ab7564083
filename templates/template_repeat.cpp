#include "templates/template_repeat.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "templates/template_import.h"

#include <QSet>

namespace lumivex {

namespace {

// The repeated imports are part of the caller's step: messages and event-loop turns go to the
// caller's host, its bar is left alone.
class KeepProgressHost : public JobHost {
  public:
    explicit KeepProgressHost(JobHost& host) : host_(host) {}
    void setProgressRange(int, int) override {}
    void setProgress(int position) override { position_ = position; }
    void yield() override { host_.yield(); }
    int showMessage(const QString& caption, const QString& text, const QStringList& buttons) override {
        return host_.showMessage(caption, text, buttons);
    }

  private:
    JobHost& host_;
};

struct TypeCounts {
    int jpg = 0, png = 0;
    void add(const QString& type) {
        jpg += type == QLatin1String("jpg");
        png += type == QLatin1String("png");
    }
};

// Per type: the slots there are, the slots without a photo, and the photos in no slot.
struct Need {
    TypeCounts slots, freeSlots, unplacedPhotos;
};

Need countNeed(const Project& project) {
    Need n;
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    QSet<int> placed;
    for (int row = 0; row < slots.count(); ++row) {
        const QString type = slots.subItem(row, SlotColumn::Type).toLower();
        n.slots.add(type);
        const int photo = slots.subItem(row, SlotColumn::Photo).toInt();
        if (photo > 0)
            placed.insert(photo);
        else
            n.freeSlots.add(type);
    }
    const TextTable& photos = project.daoruzhaopian_suiListView;
    for (int i = 0; i < photos.count(); ++i)
        if (!placed.contains(i + 1))
            n.unplacedPhotos.add(photos.subItem(i, PhotoColumn::Type).toLower());
    return n;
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
    const TextTable& templates = project.moban_suiListView;
    if (templates.count() == 0)
        return 0;
    Need need = countNeed(project);
    // A type without any slot cannot be helped by repeating; it must not loop forever either.
    const bool jpgSlots = need.slots.jpg > 0, pngSlots = need.slots.png > 0;
    KeepProgressHost quiet(host);
    int added = 0;
    while ((jpgSlots && need.freeSlots.jpg < need.unplacedPhotos.jpg) ||
           (pngSlots && need.freeSlots.png < need.unplacedPhotos.png)) {
        const int period = repeatPeriod(templates);
        const QString package = templates.subItem(templates.count() % period, TemplateColumn::PackagePath);
        const int before = project.zhaopiandaxiao_suiListView.count();
        const TemplateImportResult r = ImportTemplates(project, {package}, quiet);
        if (r.imported != 1 || project.zhaopiandaxiao_suiListView.count() == before)
            break; // the package is gone or changed: stop rather than loop
        ++added;
        need = countNeed(project);
    }
    return added;
}

} // namespace lumivex

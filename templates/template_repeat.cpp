#include "templates/template_repeat.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "templates/template_import.h"
#include "templates/template_removal.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <vector>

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
        project.repeatedTemplates.append(project.moban_suiListView.count());
        need = countNeed(project);
    }
    return added;
}

RepeatPlan PlanRepeatForAllPhotos(const Project& project) {
    RepeatPlan plan;
    const TextTable& templates = project.moban_suiListView;
    const int count = templates.count();
    // Per template row: its package, frames and slots of each type.
    std::vector<QString> packages;
    std::vector<long long> frames;
    std::vector<TypeCounts> slotTypes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        packages.push_back(templates.subItem(i, TemplateColumn::PackagePath));
        frames.push_back(templates.subItem(i, TemplateColumn::Frames).toLongLong());
        plan.framesBefore += frames.back();
    }
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    for (int row = 0; row < slots.count(); ++row) {
        const int n = slots.caption(row).toInt();
        if (n >= 1 && n <= count)
            slotTypes[static_cast<size_t>(n - 1)].add(slots.subItem(row, SlotColumn::Type).toLower());
    }
    plan.framesAfter = plan.framesBefore;
    if (count == 0)
        return plan;

    Need need = countNeed(project);
    const bool jpgSlots = need.slots.jpg > 0, pngSlots = need.slots.png > 0;
    // The same cycle as the repetition, on the package list alone.
    auto period = [&] {
        const int n = static_cast<int>(packages.size());
        for (int p = 1; p < n; ++p) {
            bool repeats = true;
            for (int i = p; i < n && repeats; ++i)
                repeats = packages[static_cast<size_t>(i)] == packages[static_cast<size_t>(i - p)];
            if (repeats)
                return p;
        }
        return n;
    };
    while ((jpgSlots && need.freeSlots.jpg < need.unplacedPhotos.jpg) ||
           (pngSlots && need.freeSlots.png < need.unplacedPhotos.png)) {
        const size_t next = packages.size() % static_cast<size_t>(period());
        const TypeCounts brought = slotTypes[next];
        if (brought.jpg + brought.png == 0)
            break;
        packages.push_back(packages[next]);
        frames.push_back(frames[next]);
        slotTypes.push_back(brought);
        need.freeSlots.jpg += brought.jpg;
        need.freeSlots.png += brought.png;
        plan.framesAfter += frames[next];
        ++plan.added;
    }
    return plan;
}

int RemoveRepeatedTemplates(Project& project, JobHost& host) {
    QList<int> numbers = project.repeatedTemplates;
    std::sort(numbers.begin(), numbers.end(), std::greater<int>());
    int removed = 0;
    for (const int k : numbers) {
        if (k < 1 || k > project.moban_suiListView.count())
            continue;
        RemoveTemplate(project, k, host);
        FinishTemplateRemoval(project, k);
        ++removed;
    }
    project.repeatedTemplates.clear();
    return removed;
}

} // namespace lumivex

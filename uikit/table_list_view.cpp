/*
 * Mirrors a text table's rows and selection in a tree widget by polling. bind() fills the list
 * once; after that a timer, running only between show and hide events, compares the table's
 * revision and selection with what is displayed. A new revision rebuilds the rows, while a changed
 * selection only moves the highlight. Selections made in the list travel back through
 * selectionMoved(), and filling_ keeps the two directions from feeding each other.
 */
#include "uikit/table_list_view.h"

#include "model/text_table.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTimer>

namespace lumivex {

namespace {
// Often enough to look immediate after a core operation, rare enough to cost nothing.
constexpr int kWatchIntervalMs = 100;
} // namespace

TableListView::TableListView(QWidget* parent) : QTreeWidget(parent), watch_(new QTimer(this)) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    watch_->setInterval(kWatchIntervalMs);
    connect(watch_, &QTimer::timeout, this, [this] { refresh(); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TableListView::selectionMoved);
}

void TableListView::bind(TextTable* table, const QList<int>& widths, const QStringList& titles) {
    table_ = table;
    // With neither table nor titles the labels are empty, yet the column count stays at 1.
    const QStringList& labels = titles.isEmpty() && table ? table->headers() : titles;
    setColumnCount(std::max<int>(1, static_cast<int>(labels.size())));
    setHeaderLabels(labels);
    // A title or cell cut to its column shows whole in its tooltip.
    for (int c = 0; c < labels.size(); ++c)
        headerItem()->setToolTip(c, labels.at(c));
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths.at(c));
    // shownRevision_ stems from the previous binding, so comparing it with the new table's
    // revision would prove nothing; hence the forced fill.
    refresh(true);
}

void TableListView::refresh(bool force) {
    if (!table_) {
        if (force)
            clear();
        return;
    }
    if (force || !filled_ || table_->revision() != shownRevision_)
        fill();
    else if (table_->selected() != shownSelection())
        showSelection(); // a core job may choose a row without changing any (an import picks its last)
}

int TableListView::shownSelection() const {
    const QList<QTreeWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : indexOfTopLevelItem(chosen.first());
}

void TableListView::showSelection() {
    // Restored rather than reset to false, because fill() calls this with the flag already set and
    // clears it itself.
    const bool wasFilling = filling_;
    filling_ = true; // the table already holds this selection
    const int selected = table_->selected();
    if (selected >= 0 && selected < topLevelItemCount())
        setCurrentItem(topLevelItem(selected));
    else
        clearSelection();
    filling_ = wasFilling;
}

void TableListView::fill() {
    filling_ = true;
    // Clearing also drops the selection. Without filling_ set, selectionMoved() would write -1 to
    // the table before showSelection() reads the row to restore.
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(table_->count());
    for (int r = 0; r < table_->count(); ++r) {
        auto* item = new QTreeWidgetItem(table_->row(r));
        for (int c = 0; c < item->columnCount(); ++c)
            item->setToolTip(c, item->text(c));
        items.append(item);
    }
    addTopLevelItems(items);
    showSelection();
    shownRevision_ = table_->revision();
    filled_ = true;
    filling_ = false;
}

void TableListView::selectionMoved() {
    if (filling_ || !table_)
        return;
    table_->setSelected(shownSelection());
}

void TableListView::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    // Catches up at once with changes made while hidden, instead of showing old rows until the
    // first tick.
    refresh();
    watch_->start();
}

void TableListView::hideEvent(QHideEvent* event) {
    watch_->stop();
    QTreeWidget::hideEvent(event);
}

TableListView* MakeHiddenCandidatePage(QWidget* window, const QString& caption, TextTable* table) {
    auto* pages = new QTabWidget(window);
    pages->setObjectName(QStringLiteral("suiPageControl1"));
    auto* candidates = new TableListView(pages);
    candidates->setObjectName(QStringLiteral("suiListView1"));
    candidates->bind(table);
    pages->addTab(candidates, caption);
    // An explicit hide keeps the pages hidden when the window is shown. The list then gets no show
    // event, so its timer stays off and later table changes appear only through a refresh() call.
    pages->hide();
    return candidates;
}

} // namespace lumivex

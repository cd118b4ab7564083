#pragma once

#include <QList>
#include <QTreeWidget>

class QTimer;

namespace lumivex {

class TextTable;

// A visible report-style list bound to one project table: it shows the table's rows, follows its
// changes (the table's revision is watched while the list is visible) and writes the clicked row
// back as the table's selection, which the core removal operations read.
class TableListView : public QTreeWidget {
    Q_OBJECT
  public:
    explicit TableListView(QWidget* parent = nullptr);

    // Binds the table. Column titles are the table's headers unless `titles` are given; `widths`
    // sets the first columns' widths in pixels (the rest keep Qt's default).
    void bind(TextTable* table, const QList<int>& widths = {}, const QStringList& titles = {});
    TextTable* table() const { return table_; }

    // Rebuilds the rows now when the table changed since the last fill (or always with `force`),
    // and shows the table's selection when only that changed.
    void refresh(bool force = false);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void fill();
    void selectionMoved();
    int shownSelection() const;
    void showSelection();

    TextTable* table_ = nullptr;
    quint64 shownRevision_ = 0;
    bool filled_ = false;
    bool filling_ = false;
    QTimer* watch_;
};

// A window's candidate list on a page control that is never shown: the page's caption and the
// list (objectName "suiListView1") bound to `table`.
TableListView* MakeHiddenCandidatePage(QWidget* window, const QString& caption, TextTable* table);

} // namespace lumivex

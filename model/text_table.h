#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace lumivex {

// One list of the project: rows of text cells. Cell 0 of a row is the caption,
// cell i + 1 is sub-item i. Numbers stay decimal text, as the lists hold them.
class TextTable {
  public:
    TextTable() = default;
    explicit TextTable(QStringList headers) : headers_(std::move(headers)) {}

    const QStringList& headers() const { return headers_; }
    int count() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }

    // Appends a row: caption, then the sub-items in order. Returns its index.
    int append(QStringList cells);
    const QStringList& row(int index) const { return rows_.at(index); }

    QString caption(int row) const { return cell(row, 0); }
    // Sub-item i of a row; a cell the row never got reads as empty text.
    QString subItem(int row, int i) const { return cell(row, i + 1); }
    int subItemInt(int row, int i) const { return subItem(row, i).toInt(); }
    void setCaption(int row, const QString& text) { setCell(row, 0, text); }
    void setSubItem(int row, int i, const QString& text) { setCell(row, i + 1, text); }

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    void removeAt(int row);
    void clear();

    // Visible lists report their selected row; -1 = none.
    int selected() const { return selected_; }
    void setSelected(int row) { selected_ = row; }

    // Bumped on every change, so a view can tell whether to refresh.
    quint64 revision() const { return revision_; }

  private:
    QStringList headers_;
    QVector<QStringList> rows_;
    int selected_ = -1;
    quint64 revision_ = 0;
};

} // namespace lumivex

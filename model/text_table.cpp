/*
 * Stores rows of uneven length: a bad row index throws, while a missing cell reads as empty text.
 */
#include "model/text_table.h"

#include <stdexcept>

namespace lumivex {

int TextTable::append(QStringList cells) {
    if (cells.isEmpty())
        cells.append(QString());
    rows_.append(std::move(cells));
    ++revision_;
    return count() - 1;
}

QString TextTable::cell(int row, int column) const {
    if (row < 0 || row >= count())
        throw std::out_of_range("TextTable: row " + std::to_string(row) + " of " + std::to_string(count()));
    const QStringList& r = rows_.at(row);
    return column >= 0 && column < r.size() ? r.at(column) : QString();
}

void TextTable::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= count() || column < 0)
        throw std::out_of_range("TextTable: cell " + std::to_string(row) + "," + std::to_string(column));
    QStringList& r = rows_[row];
    // Fills the gap with empty cells: writing column 4 of a 2-cell row adds columns 2, 3 and 4.
    while (r.size() <= column)
        r.append(QString());
    r[column] = text;
    ++revision_;
}

void TextTable::removeAt(int row) {
    if (row < 0 || row >= count())
        throw std::out_of_range("TextTable: remove row " + std::to_string(row));
    rows_.removeAt(row);
    // Keeps the selection inside the table: removing the last of 3 rows while it is selected
    // selects row 1, and removing the only row gives -1.
    if (selected_ >= count())
        selected_ = count() - 1;
    ++revision_;
}

void TextTable::clear() {
    rows_.clear();
    selected_ = -1;
    ++revision_;
}

} // namespace lumivex

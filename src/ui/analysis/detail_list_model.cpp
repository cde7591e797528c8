/*
 * Presents a fixed list of counted formulas as a five-column, read-only table. The rows are taken
 * in at construction and never change, so the model has no reset. Headers come from
 * kDetailListHeaders in the export's list-sheet header, and the assert keeps that array the same
 * length as ColumnCount.
 */
#include "ui/analysis/detail_list_model.h"

#include "core/export/list_sheets.h"
#include "core/game/attributes.h"
#include "ui/widgets/controls.h"

namespace kestrel::ui {

static_assert(std::size(kDetailListHeaders) == DetailListModel::ColumnCount);

std::vector<int> DetailListModel::columnTwips() {
    // Widths follow the column order: the formula text is wide and the other four are 600 each.
    return {600, 8000, 600, 600, 600};
}

DetailListModel::DetailListModel(std::vector<CountedFormula> counted, QObject* parent)
    : QAbstractTableModel(parent), counted_(std::move(counted)) {}

int DetailListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(counted_.size());
}

int DetailListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DetailListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const CountedFormula& row = counted_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case Ordinal:
        // The ordinal is the 1-based row, so it follows the order the formulas were counted in.
        return index.row() + 1;
    case Formula:
        return toQString(row.formula.chinese);
    case Category:
        return toQString(positionOrdinal(row.position));
    case Sense:
        return senseText(row.formula.kill);
    case Result:
        return row.number;
    default:
        return {};
    }
}

QVariant DetailListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display text is answered here; everything else goes to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kDetailListHeaders[section]);
}

} // namespace kestrel::ui

/*
 * Simpler history grid model: setDraws copies each record's period and numbers into rows_ under a
 * model reset, column 0 shows the period and columns 1 to kPositionCount the numbers, and
 * setCurrentPosition moves the bold blue highlight to one number column with a dataChanged over
 * the number columns. There are no formula columns, so columnCount and headerData stop at
 * ColumnCount.
 */
#include "ui/history_grid_model.h"

#include "core/history/attributes.h"
#include "ui/controls.h"

namespace kestrel::ui {

std::vector<int> HistoryGridModel::columnTwips() {
    return {1500, 600, 600, 600, 600, 600};
}

HistoryGridModel::HistoryGridModel(QObject* parent) : QAbstractTableModel(parent), highlightText_(Qt::blue) {
    highlightFont_.setBold(true);
}

void HistoryGridModel::setDraws(const std::vector<DrawRecord>& draws) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(draws.size());
    for (const DrawRecord& d : draws)
        rows_.push_back({d.period, d.numbers()});
    endResetModel();
}

void HistoryGridModel::setCurrentPosition(int position) {
    // Out-of-range or unchanged positions are ignored, so no needless repaint is sent.
    if (position < 1 || position > kPositionCount || position == position_)
        return;
    position_ = position;
    if (!rows_.empty())
        emit dataChanged(index(0, 1), index(rowCount() - 1, kPositionCount), {Qt::ForegroundRole, Qt::FontRole});
}

int HistoryGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Row& row = rows_[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Column numbers equal position numbers, so numbers[column - 1] is the number at that
        // position.
        return column == Period ? row.period : row.numbers[column - 1];
    case Qt::ForegroundRole:
        return column == position_ ? QVariant(highlightText_) : QVariant();
    case Qt::FontRole:
        return column == position_ ? QVariant(highlightFont_) : QVariant();
    default:
        return {};
    }
}

QVariant HistoryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Anything but a horizontal display header within ColumnCount falls back to the default
    // header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == Period)
        return QStringLiteral("期号");
    return toQString(positionOrdinal(section));
}

} // namespace kestrel::ui

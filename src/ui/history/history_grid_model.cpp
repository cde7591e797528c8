/*
 * Table model behind the history grid: setDraws copies each record's period and numbers into rows_
 * and resets the formula cells, setPeriodColumns later fills those cells column by column, and
 * setCurrentPosition moves the highlight. Column 0 shows the period, columns 1 to kPositionCount
 * the numbers, and every later column one formula's cell for each row, read from the column-major
 * cells_ through cell(). Only dataChanged follows the cell and position updates, so the rows and
 * columns stay as setDraws left them.
 */
#include "ui/history/history_grid_model.h"

#include "core/game/attributes.h"
#include "ui/widgets/controls.h"

#include <algorithm>

namespace kestrel::ui {

std::vector<int> HistoryGridModel::columnTwips() {
    // The period column first, then one width per number column; formula columns take
    // kFormulaColumnTwips instead.
    return {1500, 600, 600, 600, 600, 600};
}

HistoryGridModel::HistoryGridModel(QObject* parent)
    : QAbstractTableModel(parent), highlightText_(Qt::blue), rightBackground_(0, 0, 255), wrongBackground_(0, 255, 0),
      rightText_(Qt::white) {
    highlightFont_.setBold(true);
}

void HistoryGridModel::setDraws(const std::vector<DrawRecord>& draws, int formulaColumns, int firstOrdinal) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(draws.size());
    for (const DrawRecord& d : draws)
        rows_.push_back({d.period, d.numbers()});
    // A negative count becomes 0, so the model then has only the period and number columns.
    formulaColumns_ = std::max(formulaColumns, 0);
    firstOrdinal_ = firstOrdinal;
    // Every cell stays a default CompactCell until setPeriodColumns supplies it.
    cells_.assign(static_cast<std::size_t>(formulaColumns_) * rows_.size(), CompactCell{});
    endResetModel();
}

void HistoryGridModel::setPeriodColumns(std::span<const PeriodColumn> columns) {
    // k: the place of a column in the page, 0-based.
    int first = formulaColumns_;
    int last = -1;
    for (const PeriodColumn& c : columns) {
        // Example: firstOrdinal 101 and ordinal 150 give k 49, shown in column ColumnCount + 49
        // and stored from cells_[49 * rows_.size()].
        const int k = c.ordinal - firstOrdinal_;
        if (k < 0 || k >= formulaColumns_)
            continue;
        // A column shorter than the history fills only its first rows; the rest keep their earlier
        // cells.
        const std::size_t rows = std::min(rows_.size(), c.cells.size());
        std::copy_n(c.cells.begin(), rows, cells_.begin() + static_cast<std::ptrdiff_t>(k * rows_.size()));
        first = std::min(first, k);
        last = std::max(last, k);
    }
    // One dataChanged covers columns first to last, including any in between that were not given;
    // nothing is emitted when no column fell inside the page.
    if (last >= 0 && !rows_.empty())
        emit dataChanged(index(0, ColumnCount + first), index(rowCount() - 1, ColumnCount + last),
                         {Qt::DisplayRole, Qt::BackgroundRole, Qt::ForegroundRole});
}

void HistoryGridModel::setCurrentPosition(int position) {
    if (position < 1 || position > kPositionCount || position == position_)
        return;
    position_ = position;
    // The old and the new highlighted column both lie within columns 1 to kPositionCount, so one
    // notice over that range repaints both.
    if (!rows_.empty())
        emit dataChanged(index(0, 1), index(rowCount() - 1, kPositionCount), {Qt::ForegroundRole, Qt::FontRole});
}

int HistoryGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount + formulaColumns_;
}

QVariant HistoryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (column >= ColumnCount)
        return formulaData(cell(index.row(), column), role);
    const Row& row = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return column == Period ? row.period : row.numbers[column - 1];
    case Qt::ForegroundRole:
        return column == position_ ? QVariant(highlightText_) : QVariant();
    case Qt::FontRole:
        return column == position_ ? QVariant(highlightFont_) : QVariant();
    default:
        return {};
    }
}

QVariant HistoryGridModel::formulaData(const CompactCell& cell, int role) const {
    switch (role) {
    case Qt::DisplayRole:
        // kNoNumber leaves the cell blank.
        return cell.number == CompactCell::kNoNumber ? QVariant() : QVariant(int{cell.number});
    case Qt::BackgroundRole:
        if (cell.verdict == Verdict::None)
            return {};
        return QVariant(cell.verdict == Verdict::Right ? rightBackground_ : wrongBackground_);
    case Qt::ForegroundRole:
        // Black digits would not read on the dark blue of a right period.
        return cell.verdict == Verdict::Right ? QVariant(rightText_) : QVariant();
    default:
        return {};
    }
}

QVariant HistoryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == Period)
        return QStringLiteral("期号");
    if (section < ColumnCount)
        return toQString(positionOrdinal(section));
    // Ordinals of three digits and more drop a character so that they fit the column.
    const int ordinal = firstOrdinal_ + section - ColumnCount;
    // With firstOrdinal 1, section ColumnCount + 99 has ordinal 100 and gets the shorter suffix.
    return QString::number(ordinal) + (ordinal <= 99 ? QStringLiteral("公式") : QStringLiteral("式"));
}

} // namespace kestrel::ui

/*
 * Serves the parameter reference grid from a fixed 40-row table. Column 0 holds each row's label
 * from the attribute list, and the value columns read the stored draw. Slot-0 rows fill the five
 * position columns; rows with slots 1..5 fill only the 总位 column. setDraw replaces the draw and
 * repaints the value cells, because the rows never change.
 */
#include "ui/reference/reference_model.h"

#include "ui/widgets/controls.h"

#include <array>

namespace kestrel::ui {
namespace {

// One row of the reference: a per-position letter shown under each position (slot 0), or one
// whole-draw column L<slot><letter> shown under 总位.
struct ReferenceRow {
    char letter;
    int slot;
};

// This order is the grid's row order. data indexes it by row number without a bounds check, so its
// length is tied to kRowCount.
constexpr std::array<ReferenceRow, ReferenceModel::kRowCount> kRows = {{
    {'A', 0}, {'B', 0}, {'C', 0}, {'D', 0}, {'E', 0}, {'F', 0}, {'G', 0}, {'H', 0}, {'I', 0}, {'J', 0},
    {'P', 0}, {'Q', 0}, {'K', 1}, {'K', 2}, {'K', 3}, {'K', 4}, {'K', 5}, {'O', 1}, {'O', 2}, {'O', 3},
    {'O', 4}, {'O', 5}, {'L', 1}, {'L', 2}, {'L', 3}, {'L', 4}, {'L', 5}, {'M', 1}, {'M', 2}, {'M', 3},
    {'M', 4}, {'M', 5}, {'N', 1}, {'N', 2}, {'N', 3}, {'N', 4}, {'N', 5}, {'R', 3}, {'R', 1}, {'R', 2},
}};

// The attribute list holds the labels: the one of slot 1 stands for every position.
QString label(const ReferenceRow& row) {
    // Example: {'A', 0} looks up attribute A under slot 1, and {'K', 3} looks up K under slot 3.
    return toQString(attributes()[attributeIndexOf(row.slot == 0 ? 1 : row.slot, row.letter)].referenceLabel);
}

} // namespace

std::vector<int> ReferenceModel::columnTwips() {
    return {2000, 600, 600, 600, 600, 600, 800};
}

ReferenceModel::ReferenceModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReferenceModel::setDraw(const std::optional<DrawRecord>& draw) {
    draw_ = draw;
    // Only columns 1 to ColumnCount-1 are marked changed, because the labels in column 0 do not
    // depend on the draw; no model reset is needed.
    emit dataChanged(index(0, 1), index(kRowCount - 1, ColumnCount - 1), {Qt::DisplayRole});
}

int ReferenceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRowCount;
}

int ReferenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReferenceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const ReferenceRow& row = kRows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    if (column == Label)
        return label(row);
    if (!draw_)
        return {};
    // Example: row {'B', 0} in column 2 shows the draw's value of B at position 2, and row {'K',
    // 3} shows value(3, 'K') only under 总位.
    if (row.slot == 0 && column != WholeDraw)
        return QString::number(draw_->value(column, row.letter));
    if (row.slot != 0 && column == WholeDraw)
        return QString::number(draw_->value(row.slot, row.letter));
    return {};
}

QVariant ReferenceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == Label)
        return QString();
    if (section == WholeDraw)
        return QStringLiteral("总位");
    return toQString(positionOrdinal(section));
}

} // namespace kestrel::ui

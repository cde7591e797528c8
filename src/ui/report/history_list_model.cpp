/*
 * Adapts a HistoryList to a Qt table. Row and column counts, texts, headers and highlight flags
 * all come from the list; the model only maps Qt roles onto them and holds the colours of a
 * highlighted cell. setList swaps the whole list inside a model reset, so views discard every
 * cached row and column.
 */
#include "ui/report/history_list_model.h"

#include "ui/widgets/controls.h"

namespace kestrel::ui {

std::vector<int> HistoryListModel::columnTwips() {
    // Seven fixed leading columns come first, then one block of kNumbersPerDraw columns for the
    // ranking and another for the Err values. Columns beyond these get kPerTallyTwips.
    std::vector<int> twips{1200, 900, 900, 800, 800, 600, 800};
    twips.insert(twips.end(), kNumbersPerDraw, 660); // "15排列"
    twips.insert(twips.end(), kNumbersPerDraw, 840); // "15Err值"
    return twips;
}

HistoryListModel::HistoryListModel(QObject* parent)
    : QAbstractTableModel(parent), highlight_(0, 0, 255), highlightText_(Qt::white) {}

void HistoryListModel::setList(HistoryList list) {
    beginResetModel();
    list_ = std::move(list);
    endResetModel();
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.rows().size());
}

int HistoryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.columnCount();
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    // IndexIsValid also rejects rows and columns outside the counts, so list_.text is never asked
    // for a cell beyond the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return toQString(list_.text(row, index.column()));
    case Qt::ToolTipRole:
        // A long list of numbers with one tally does not fit its column.
        return index.column() >= HistoryList::FirstPerTallyColumn ? toQString(list_.text(row, index.column()))
                                                                  : QVariant();
    case Qt::BackgroundRole:
        return list_.isHighlighted(row, index.column()) ? QVariant(highlight_) : QVariant();
    case Qt::ForegroundRole:
        // Black digits would not read on the dark blue.
        return list_.isHighlighted(row, index.column()) ? QVariant(highlightText_) : QVariant();
    default:
        return {};
    }
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return toQString(list_.header(section));
}

} // namespace kestrel::ui

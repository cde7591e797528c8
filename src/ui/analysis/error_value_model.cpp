/*
 * Serves one ErrorValueTab as a six-column table whose rows start in the tab's ranked order. Each
 * accepted resortBy flips descending_ and replaces rows_ with sortedBy's result for that column.
 * data answers with display text from display, a text colour from each row's struck state, and a
 * grey background on the 号码 cell of greyed rows. Once the first re-sort has happened, headerData
 * gives the three error columns their longer captions, and resorted_ never goes back to false.
 */
#include "ui/analysis/error_value_model.h"

#include <QColor>

namespace kestrel::ui {
namespace {

// Indexed by Column, so the order of these captions must match the enum from Rank to Mark.
constexpr const char* kHeaders[] = {"排序序号", "号码", "杀留Err值", "杀码Err值", "留码Err值", "保留/滤杀"};
// Indexed by section - Total, so it covers only the Total, Kill and Keep columns.
constexpr const char* kResortedHeaders[] = {"杀留Err值（公式错误值）", "杀码Err值（公式错误值）",
                                            "留码Err值（公式错误值）"};

const QColor kStruckText(0, 255, 0);
const QColor kKeptText(0, 0, 0);
const QColor kGreyedNumber(128, 128, 128);

} // namespace

// One width per Column, in enum order: six entries, one for each column below ColumnCount.
std::vector<int> ErrorValueModel::columnTwips() {
    return {600, 600, 1000, 1000, 1000, 1000};
}

ErrorValueModel::ErrorValueModel(ErrorValueTab tab, QObject* parent)
    : QAbstractTableModel(parent), tab_(std::move(tab)), rows_(tab_.ranked) {}

// Rank and Mark fall outside Number..Keep and return false without flipping the direction.
// descending_ starts false, so the first accepted click sorts descending. For example, two clicks
// on Total give descending and then ascending.
bool ErrorValueModel::resortBy(int column) {
    if (column < Number || column > Keep)
        return false;
    descending_ = !descending_;
    rows_ = sortedBy(tab_, column, descending_);
    // The rows are the grid's places, refilled: a cell the user pressed stays where it is, so
    // the second press of a double click lands on the same cell and completes the gesture.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1),
                         {Qt::DisplayRole, Qt::ForegroundRole, Qt::BackgroundRole});
    // The header signal goes out only on the first re-sort, because later re-sorts leave the
    // captions as they are.
    if (!resorted_) {
        resorted_ = true;
        emit headerDataChanged(Qt::Horizontal, Total, Keep);
    }
    return true;
}

int ErrorValueModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ErrorValueModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ErrorValueModel::data(const QModelIndex& index, int role) const {
    // Invalid indexes are turned away before the rows_ lookup below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const RankedNumber& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return display(row, index.row(), index.column());
    case Qt::ForegroundRole:
        return row.struck() ? kStruckText : kKeptText;
    case Qt::BackgroundRole:
        return index.column() == Number && row.greyed ? QVariant(kGreyedNumber) : QVariant();
    default:
        return {};
    }
}

QVariant ErrorValueModel::display(const RankedNumber& row, int rowIndex, int column) const {
    switch (column) {
    case Rank:
        // The rank is the row's place in the current order, not a stored value, so after any
        // re-sort the top row still reads 1.
        return rowIndex + 1;
    case Number:
        return row.number;
    case Total:
        return row.total;
    case Kill:
        return row.kill;
    case Keep:
        return row.keep;
    case Mark:
        // The mark text follows struck(), the same test that picks the text colour.
        return QString::fromUtf8(row.struck() ? kStrikeText : kKeepText);
    default:
        return {};
    }
}

QVariant ErrorValueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Once the grid has been re-sorted, Total..Keep take their captions from kResortedHeaders. For
    // example, Kill (section 3) reads index 1.
    if (resorted_ && section >= Total && section <= Keep)
        return QString::fromUtf8(kResortedHeaders[section - Total]);
    return QString::fromUtf8(kHeaders[section]);
}

} // namespace kestrel::ui

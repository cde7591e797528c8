/*
 * Shows one tab's error-value counts as a read-only three-column table: the error value, how many
 * numbers have it and which numbers they are. The rows are fixed at construction, and headers are
 * read from kHeaders by Column index.
 */
#include "ui/analysis/error_count_model.h"

#include "ui/widgets/controls.h"

namespace kestrel::ui {
namespace {

constexpr const char* kHeaders[] = {"杀次数", "个数", "项目"};

} // namespace

std::vector<int> ErrorCountModel::columnTwips() {
    // Widths follow the column order; the list of numbers is the wide column.
    return {1200, 1200, 8000};
}

ErrorCountModel::ErrorCountModel(std::vector<ErrorValueCount> counts, QObject* parent)
    : QAbstractTableModel(parent), counts_(std::move(counts)) {}

int ErrorCountModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(counts_.size());
}

int ErrorCountModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ErrorCountModel::data(const QModelIndex& index, int role) const {
    // The role and index are checked before counts_ is indexed, so the row is always in range.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ErrorValueCount& row = counts_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case ErrorValue:
        return row.errorValue;
    case Count:
        return row.count;
    case Numbers:
        return toQString(row.numbers);
    default:
        return {};
    }
}

QVariant ErrorCountModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers, other roles and out-of-range sections go to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kHeaders[section]);
}

} // namespace kestrel::ui

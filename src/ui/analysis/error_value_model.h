#pragma once
// The main grid of one tab of the error-value window: the numbers of a position in rank order,
// re-sorted by a clicked column. A re-sort refills the rows in the new order; the kept and greyed
// marks stay those of the analysis.

#include "core/analysis/error_values.h"

#include <QAbstractTableModel>
#include <vector>

namespace kestrel::ui {

class ErrorValueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Rank, Number, Total, Kill, Keep, Mark, ColumnCount };

    // Column widths in twips.
    static std::vector<int> columnTwips();

    explicit ErrorValueModel(ErrorValueTab tab, QObject* parent = nullptr);

    // Number .. Keep: turns the direction round and orders the rows by that column; the error
    // headers then name what they sort. Any other column changes nothing and returns false.
    bool resortBy(int column);
    bool descending() const { return descending_; }
    const ErrorValueTab& tab() const { return tab_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant display(const RankedNumber& row, int rowIndex, int column) const;

    ErrorValueTab tab_;
    std::vector<RankedNumber> rows_;
    bool descending_ = false;
    bool resorted_ = false;
};

} // namespace kestrel::ui

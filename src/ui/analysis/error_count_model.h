#pragma once
// The summary grid of one tab of the error-value window: per error value, how many numbers
// have it and which.

#include "core/analysis/error_values.h"

#include <QAbstractTableModel>
#include <vector>

namespace kestrel::ui {

class ErrorCountModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ErrorValue, Count, Numbers, ColumnCount };

    // Column widths in twips.
    static std::vector<int> columnTwips();

    explicit ErrorCountModel(std::vector<ErrorValueCount> counts, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ErrorValueCount> counts_;
};

} // namespace kestrel::ui

#pragma once
// The grid of the detailed result list: one row per formula the last calculation counted, in
// the order it counted them, with its position, sense and number.

#include "core/analysis/prediction.h"

#include <QAbstractTableModel>
#include <vector>

namespace kestrel::ui {

class DetailListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Ordinal, Formula, Category, Sense, Result, ColumnCount };

    // Column widths in twips.
    static std::vector<int> columnTwips();

    explicit DetailListModel(std::vector<CountedFormula> counted, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CountedFormula> counted_;
};

} // namespace kestrel::ui

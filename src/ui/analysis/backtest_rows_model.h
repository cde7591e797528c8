#pragma once
// The rows of a walk-forward test: one per period and position, the numbers the calculation from
// that period struck and kept beside the number drawn in the next period, and whether each call
// came true.

#include "core/analysis/backtest.h"

#include <QAbstractTableModel>
#include <memory>

namespace kestrel::ui {

class BacktestRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Period, Position, Struck, Kept, DrawnPeriod, Drawn, KillRight, KeepHit, ColumnCount };

    explicit BacktestRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Null: no rows.
    void setBacktest(std::shared_ptr<const Backtest> backtest);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const Backtest> backtest_;
};

} // namespace kestrel::ui

#pragma once
// The summary of a walk-forward test, a row per position: how often the struck numbers missed the
// drawn one and how often the kept ones held it, each beside the rate chance alone gives, the
// lift over it and the p-value.

#include "core/analysis/backtest_summary.h"

#include <QAbstractTableModel>
#include <vector>

namespace kestrel::ui {

class BacktestSummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Position,
        Periods,
        KillHits,
        KillRate,
        KillChance,
        KillLift,
        KillP,
        KeepHits,
        KeepRate,
        KeepChance,
        KeepLift,
        KeepP,
        ColumnCount
    };

    explicit BacktestSummaryModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setSummary(std::vector<PositionSummary> summary);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<PositionSummary> summary_;
};

} // namespace kestrel::ui

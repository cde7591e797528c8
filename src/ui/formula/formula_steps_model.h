#pragma once
// The grid of the calculation steps window: one row per period with its period number, the
// drawn numbers, the formula with that period's values put in, and the formula's value.

#include "core/evaluate/formula_steps.h"

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace kestrel::ui {

class FormulaStepsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Period, Drawn, Text, Value, ColumnCount };

    // Column widths in twips.
    static std::vector<int> columnTwips();

    // formulaHeader heads the column of the formula's text (the formula as the player reads it).
    FormulaStepsModel(QString formulaHeader, std::vector<FormulaStep> steps, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<FormulaStep>& steps() const { return steps_; }

private:
    QString formulaHeader_;
    std::vector<FormulaStep> steps_;
};

} // namespace kestrel::ui

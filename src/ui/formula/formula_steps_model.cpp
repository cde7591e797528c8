/*
 * Shows a fixed list of calculation steps as a read-only table: one row per step and four columns
 * (period, drawn numbers, formula text, value). Both the steps and the header of the formula
 * column are given at construction and never change afterwards.
 */
#include "ui/formula/formula_steps_model.h"

#include "core/text/number_text.h"
#include "ui/widgets/controls.h"

namespace kestrel::ui {

std::vector<int> FormulaStepsModel::columnTwips() {
    return {1200, 1600, 12000, 1600};
}

FormulaStepsModel::FormulaStepsModel(QString formulaHeader, std::vector<FormulaStep> steps, QObject* parent)
    : QAbstractTableModel(parent), formulaHeader_(std::move(formulaHeader)), steps_(std::move(steps)) {}

int FormulaStepsModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(steps_.size());
}

int FormulaStepsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FormulaStepsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == Period ? Qt::AlignLeft : Qt::AlignRight));
    if (role != Qt::DisplayRole)
        return {};
    const FormulaStep& step = steps_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case Period:
        return step.period;
    case Drawn:
        return toQString(drawnNumbersText(step.numbers));
    case Text:
        return toQString(step.text);
    case Value:
        // A step without a value shows an empty cell rather than a zero.
        return step.value ? QVariant(toQString(plainNumber(*step.value))) : QVariant();
    default:
        return {};
    }
}

QVariant FormulaStepsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Period:
        return QStringLiteral("期号");
    case Drawn:
        return QStringLiteral("当期号码");
    case Text:
        // The formula column is headed by the text the caller passed in, not by a fixed label.
        return formulaHeader_;
    default:
        // The default branch covers the Value column, which is the only section left at this
        // point.
        return QStringLiteral("计算值(算下期)");
    }
}

} // namespace kestrel::ui

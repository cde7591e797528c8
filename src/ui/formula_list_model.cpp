/*
 * Keeps a private copy of the current formulas and presents it as the main window's formula table.
 * rebuild replaces the rows, selects every row and clears every result. setResults then fills in
 * the value and statistics for each ordinal it is given. data routes each role to display,
 * background or foreground. The value and statistics cells stay empty until a row has results.
 */
#include "ui/formula_list_model.h"

#include <QApplication>
#include <QPalette>

namespace kestrel::ui {
namespace {

// The Rate entry is empty because headerData supplies that header from weighted_. The Idx entry is
// empty because the column is hidden.
constexpr const char* kHeaders[] = {"序号",     "公式",     "种类",     "生杀",     "计算值", "",
                                    "最大连错", "最大连对", "最后连错", "最后连对", ""};
static_assert(std::size(kHeaders) == FormulaListModel::ColumnCount);

} // namespace

std::vector<int> FormulaListModel::columnTwips() {
    // The Idx column is given width 0, which keeps it out of view.
    return {420, 4800, 500, 420, 600, 2600, 800, 800, 800, 800, 0};
}

FormulaListModel::FormulaListModel(QObject* parent)
    : QAbstractTableModel(parent), selectedBackground_(Qt::blue),
      unselectedBackground_(QApplication::palette().color(QPalette::Button)), selectedText_(Qt::white),
      valueBackground_(Qt::white), valueText_(Qt::blue) {}

void FormulaListModel::rebuild(std::vector<FormulaRecord> formulas, const QString& caption, bool showChinese,
                               bool weighted) {
    beginResetModel();
    formulas_ = std::move(formulas);
    // A rebuild selects every row and resets every result to not evaluated, so earlier statistics
    // never show against the new rows.
    selected_.assign(formulas_.size(), true);
    results_.assign(formulas_.size(), Result{});
    caption_ = caption;
    showChinese_ = showChinese;
    weighted_ = weighted;
    endResetModel();
}

void FormulaListModel::setResults(const std::vector<EvaluatedFormula>& evaluated) {
    for (const EvaluatedFormula& e : evaluated) {
        // Ordinals count from 1: ordinal 1 fills row 0. An ordinal of 0 wraps around to a huge
        // size_t and is skipped by the range check below, just like an ordinal past the last row.
        const auto row = static_cast<std::size_t>(e.ordinal - 1);
        if (row >= results_.size())
            continue;
        const FormulaScore& score = e.result.statistics.score;
        results_[row] = {QString::fromStdString(e.computedValue),
                         QString::fromStdString(rateText(e.result.statistics)),
                         {score.longestWrong, score.longestRight, score.lastWrong, score.lastRight},
                         true};
        // The record takes the ordinal as its idx, so idxOfRow returns it from then on.
        formulas_[row].idx = e.ordinal;
        formulas_[row].score = score;
    }
    if (!formulas_.empty())
        emit dataChanged(index(0, Value), index(rowCount() - 1, Idx), {Qt::DisplayRole});
}

std::optional<int> FormulaListModel::idxOfRow(int row) const {
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return formulas_[row].idx;
}

bool FormulaListModel::isSelected(int row) const {
    // Out-of-range rows count as not selected instead of indexing selected_.
    return row >= 0 && row < rowCount() && selected_[row];
}

int FormulaListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(formulas_.size());
}

int FormulaListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FormulaListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return display(index.row(), index.column());
    case Qt::BackgroundRole:
        return background(index.row(), index.column());
    case Qt::ForegroundRole:
        return foreground(index.row(), index.column());
    default:
        return {};
    }
}

QVariant FormulaListModel::display(int row, int column) const {
    const FormulaRecord& f = formulas_[row];
    switch (column) {
    case Ordinal:
        // The number shown is the row's position plus 1, not the formula's idx.
        return row + 1;
    case Formula:
        return QString::fromStdString(showChinese_ ? f.gongshiCN : f.gongshi);
    case Category:
        return caption_;
    case Sense:
        return f.kill ? QStringLiteral("杀") : QStringLiteral("生");
    case Idx:
        return f.idx ? QVariant(*f.idx) : QVariant();
    default:
        break;
    }
    const Result& r = results_[row];
    // A row without results shows nothing in Value, Rate or any of the run columns.
    if (!r.evaluated)
        return {};
    if (column == Value)
        return r.value;
    if (column == Rate)
        return r.rate;
    // The four run columns map onto runs in enum order. For example, LastWrong (8) minus
    // LongestWrong (6) gives 2, the last-wrong count.
    return r.runs[static_cast<std::size_t>(column - LongestWrong)];
}

QVariant FormulaListModel::background(int row, int column) const {
    if (column == Ordinal)
        return selected_[row] ? selectedBackground_ : unselectedBackground_;
    // Value cells always get a white background with blue text, whether or not the row has
    // results.
    if (column == Value)
        return valueBackground_;
    return {};
}

QVariant FormulaListModel::foreground(int row, int column) const {
    if (column == Ordinal && selected_[row])
        return selectedText_;
    if (column == Value)
        return valueText_;
    return {};
}

QVariant FormulaListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == Rate)
        return weighted_ ? QStringLiteral("正确率（加权算法）") : QStringLiteral("正确率");
    return QString::fromUtf8(kHeaders[section]);
}

} // namespace kestrel::ui

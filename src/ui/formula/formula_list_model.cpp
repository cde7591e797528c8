#include "ui/formula/formula_list_model.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <numeric>

namespace kestrel::ui {
namespace {

constexpr const char* kHeaders[] = {"序号",     "公式",     "种类",     "生杀",     "计算值", "",
                                    "最大连错", "最大连对", "最后连错", "最后连对", ""};
static_assert(std::size(kHeaders) == FormulaListModel::ColumnCount);

// The roles of the 序号 cell that show a selection flag.
const QList<int> kFlagRoles = {Qt::BackgroundRole, Qt::ForegroundRole};

// The statistic a re-sort orders by; nothing for a formula without statistics.
std::optional<double> statistic(const FormulaRecord& formula, int column) {
    if (!formula.score)
        return std::nullopt;
    const FormulaScore& s = *formula.score;
    switch (column) {
    case FormulaListModel::Rate:
        return s.rate;
    case FormulaListModel::LongestWrong:
        return s.longestWrong;
    case FormulaListModel::LongestRight:
        return s.longestRight;
    case FormulaListModel::LastWrong:
        return s.lastWrong;
    default:
        return s.lastRight;
    }
}

} // namespace

std::vector<int> FormulaListModel::columnTwips() {
    // 序号 is wide enough for five-digit ordinals, 正确率 for weighted sums such as
    // "94.9460% (8587916/9045050)".
    return {720, 4800, 500, 420, 600, 3600, 800, 800, 800, 800, 0};
}

FormulaListModel::FormulaListModel(QObject* parent)
    : QAbstractTableModel(parent), selectedBackground_(Qt::blue),
      unselectedBackground_(QApplication::palette().color(QPalette::Button)), selectedText_(Qt::white),
      valueBackground_(Qt::white), sameValueBackground_(Qt::green), valueText_(Qt::blue) {}

void FormulaListModel::rebuild(std::vector<FormulaRecord> formulas, const QString& caption, bool showChinese,
                               bool weighted) {
    beginResetModel();
    formulas_ = std::move(formulas);
    order_.resize(formulas_.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    flags_.resetAll(static_cast<int>(formulas_.size()));
    results_.assign(formulas_.size(), Result{});
    highlighted_.reset();
    caption_ = caption;
    showChinese_ = showChinese;
    weighted_ = weighted;
    endResetModel();
}

void FormulaListModel::setShowChinese(bool showChinese) {
    if (showChinese == showChinese_)
        return;
    showChinese_ = showChinese;
    emitColumnChanged(Formula, {Qt::DisplayRole});
}

void FormulaListModel::setResults(const std::vector<EvaluatedFormula>& evaluated) {
    for (const EvaluatedFormula& e : evaluated) {
        const auto k = static_cast<std::size_t>(e.ordinal - 1);
        if (k >= results_.size())
            continue;
        const FormulaScore& score = e.result.statistics.score;
        results_[k] = {QString::fromStdString(e.computedValue),
                       QString::fromStdString(rateText(e.result.statistics)),
                       {score.longestWrong, score.longestRight, score.lastWrong, score.lastRight},
                       true};
        formulas_[k].idx = e.ordinal;
        formulas_[k].score = score;
    }
    if (!formulas_.empty())
        emit dataChanged(index(0, Value), index(rowCount() - 1, Idx), {Qt::DisplayRole, Qt::BackgroundRole});
}

void FormulaListModel::setFlags(SelectionFlags flags) {
    const int count = static_cast<int>(formulas_.size());
    flags_.resetAll(count);
    for (int ordinal = 1; ordinal <= std::min(count, flags.count()); ++ordinal)
        flags_.set(ordinal, flags.selected(ordinal));
    emitColumnChanged(Ordinal, kFlagRoles);
}

void FormulaListModel::selectAll() {
    flags_.selectAll();
    emitColumnChanged(Ordinal, kFlagRoles);
}

void FormulaListModel::invertSelection() {
    flags_.invert();
    emitColumnChanged(Ordinal, kFlagRoles);
}

void FormulaListModel::toggleRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    const int ordinal = static_cast<int>(formulaOf(row)) + 1;
    flags_.set(ordinal, !flags_.selected(ordinal));
    const QModelIndex cell = index(row, Ordinal);
    emit dataChanged(cell, cell, kFlagRoles);
}

void FormulaListModel::highlightValueOfRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    highlighted_ = results_[formulaOf(row)].value;
    emitColumnChanged(Value, {Qt::BackgroundRole});
}

void FormulaListModel::sortByColumn(int column) {
    if (column < Rate || column > LastRight)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::size_t> sorted(formulas_.size());
    std::iota(sorted.begin(), sorted.end(), std::size_t{0});
    // std::optional orders "no statistics" first; list order breaks ties.
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        return statistic(formulas_[a], column) < statistic(formulas_[b], column);
    });
    std::vector<int> newRow(sorted.size());
    for (std::size_t r = 0; r < sorted.size(); ++r)
        newRow[sorted[r]] = static_cast<int>(r);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& old : from)
        to.append(index(newRow[formulaOf(old.row())], old.column()));
    order_ = std::move(sorted);
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::optional<int> FormulaListModel::idxOfRow(int row) const {
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return formulas_[formulaOf(row)].idx;
}

bool FormulaListModel::isSelected(int row) const {
    return row >= 0 && row < rowCount() && flags_.selected(static_cast<int>(formulaOf(row)) + 1);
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
    const FormulaRecord& f = formulas_[formulaOf(row)];
    switch (column) {
    case Ordinal:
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
    const Result& r = results_[formulaOf(row)];
    if (!r.evaluated)
        return {};
    if (column == Value)
        return r.value;
    if (column == Rate)
        return r.rate;
    return r.runs[static_cast<std::size_t>(column - LongestWrong)];
}

QVariant FormulaListModel::background(int row, int column) const {
    if (column == Ordinal)
        return isSelected(row) ? selectedBackground_ : unselectedBackground_;
    if (column == Value)
        return highlighted_ && results_[formulaOf(row)].value == *highlighted_ ? sameValueBackground_
                                                                               : valueBackground_;
    return {};
}

QVariant FormulaListModel::foreground(int row, int column) const {
    if (column == Ordinal && isSelected(row))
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

void FormulaListModel::emitColumnChanged(int column, const QList<int>& roles) {
    if (!formulas_.empty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column), roles);
}

} // namespace kestrel::ui

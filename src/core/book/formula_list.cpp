/*
 * Holds one position's formulas with a row order over them, flags and results by ordinal, and
 * supplies the list's column headers and statistic lookups. Rows map to formula indices through
 * order_, which rebuild sets to list order and sortBy replaces. Flags and results stay indexed by
 * list place, so every row accessor goes through indexOfRow first. setResults drops any result
 * whose ordinal falls outside the current list, so it must follow the rebuild it belongs to.
 */
#include "core/book/formula_list.h"

#include <algorithm>
#include <numeric>

namespace kestrel {

std::string_view listColumnHeader(int column, bool weighted) {
    static constexpr const char* kHeaders[kListColumnCount] = {
        "序号", "公式", "种类", "生杀", "计算值", "正确率", "最大连错", "最大连对", "最后连错", "最后连对"};
    // A column outside 0..9 gets an empty header.
    if (column < 0 || column >= kListColumnCount)
        return {};
    constexpr int kRateColumn = 5;
    if (column == kRateColumn && weighted)
        return "正确率（加权算法）";
    return kHeaders[column];
}

double scoreStatistic(const FormulaScore& s, ListStatistic which) {
    switch (which) {
    case ListStatistic::Rate:
        return s.rate;
    case ListStatistic::LongestWrong:
        return s.longestWrong;
    case ListStatistic::LongestRight:
        return s.longestRight;
    case ListStatistic::LastWrong:
        return s.lastWrong;
    case ListStatistic::LastRight:
        return s.lastRight;
    }
    // Reached only for a value outside the enumerators, which scores 0.
    return 0;
}

std::optional<double> statisticOf(const FormulaRecord& formula, ListStatistic which) {
    if (!formula.score)
        return std::nullopt;
    return scoreStatistic(*formula.score, which);
}

void FormulaList::rebuild(std::vector<FormulaRecord> formulas) {
    formulas_ = std::move(formulas);
    order_.resize(formulas_.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    flags_.resetAll(size());
    results_.assign(formulas_.size(), Result{});
    highlighted_.reset();
}

void FormulaList::setResults(std::span<const EvaluatedFormula> evaluated) {
    for (const EvaluatedFormula& e : evaluated) {
        // An ordinal of 0 wraps to a huge index and, like any ordinal past the list, is skipped;
        // formulas missing from evaluated keep their earlier results.
        const auto k = static_cast<std::size_t>(e.ordinal - 1);
        if (k >= results_.size())
            continue;
        results_[k] = {true, e.computedValue, rateText(e.result.statistics), e.result.statistics, e.result.chance};
        // Writing the score back makes sortBy and statisticOf see this evaluation.
        formulas_[k].idx = e.ordinal;
        formulas_[k].score = e.result.statistics.score;
    }
}

std::optional<int> FormulaList::idxOfRow(int row) const {
    return validRow(row) ? formulaAtRow(row).idx : std::nullopt;
}

bool FormulaList::isSelectedRow(int row) const {
    return validRow(row) && flags_.selected(ordinalOfRow(row));
}

std::optional<int> FormulaList::rowOfRowId(std::int64_t rowId) const {
    // A linear scan in row order; the first matching row wins.
    for (int row = 0; row < size(); ++row)
        if (formulaAtRow(row).rowId == rowId)
            return row;
    return std::nullopt;
}

void FormulaList::keepFlags(const SelectionFlags& kept) {
    flags_.resetAll(size());
    // Only the first min(size, kept.count()) ordinals are copied; the rest keep what resetAll gave
    // them.
    for (int ordinal = 1; ordinal <= std::min(size(), kept.count()); ++ordinal)
        flags_.set(ordinal, kept.selected(ordinal));
}

void FormulaList::toggleRow(int row) {
    if (validRow(row))
        flags_.set(ordinalOfRow(row), !isSelectedRow(row));
}

void FormulaList::highlightValueOfRow(int row) {
    if (validRow(row))
        highlighted_ = resultAtRow(row).value;
}

bool FormulaList::isHighlightedRow(int row) const {
    // Compares the 计算值 strings exactly; with nothing picked, no row is highlighted.
    return validRow(row) && highlighted_ && resultAtRow(row).value == *highlighted_;
}

std::vector<int> FormulaList::sortBy(ListStatistic which) {
    std::vector<std::size_t> sorted(formulas_.size());
    // Sorting starts from list order, not from the current rows, so ties never depend on an
    // earlier re-sort.
    std::iota(sorted.begin(), sorted.end(), std::size_t{0});
    // std::optional orders "no statistics" first; list order breaks ties.
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        return statisticOf(formulas_[a], which) < statisticOf(formulas_[b], which);
    });
    std::vector<int> rowOfFormula(sorted.size());
    for (std::size_t r = 0; r < sorted.size(); ++r)
        rowOfFormula[sorted[r]] = static_cast<int>(r);
    // Example: rates 0.5, none and 0.2 sort the formulas to [1, 2, 0]; with the rows in list
    // order, newRow is [2, 0, 1].
    std::vector<int> newRow(order_.size());
    for (std::size_t oldRow = 0; oldRow < order_.size(); ++oldRow)
        newRow[oldRow] = rowOfFormula[order_[oldRow]];
    order_ = std::move(sorted);
    return newRow;
}

} // namespace kestrel

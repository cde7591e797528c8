#pragma once
// The formula list of the current position as the player works with it: the table's formulas in
// list (idx) order, the row order a re-sort by a statistic gives, the selection flags by
// ordinal, the results of the latest evaluation and the 计算值 picked out for comparison.
// Rows are what the player sees; ordinals (1-based places in list order) are what the flags,
// the results and the evaluation use. The two are the same until a re-sort.

#include "core/book/selection_flags.h"
#include "core/evaluate/chance_baseline.h"
#include "core/evaluate/statistics.h"
#include "core/evaluate/table_evaluation.h"
#include "core/formula/formula_record.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The statistics a list can be re-sorted by.
enum class ListStatistic { Rate, LongestWrong, LongestRight, LastWrong, LastRight };
inline constexpr int kListStatisticCount = 5;

// The list's columns 序号, 公式, 种类, 生杀, 计算值, 正确率 and the four runs, as the window and
// its export head them; 正确率 says so when the rate is weighted.
inline constexpr int kListColumnCount = 10;
std::string_view listColumnHeader(int column, bool weighted);

// One statistic of a score.
double scoreStatistic(const FormulaScore& score, ListStatistic which);
// The statistic of a formula's score (its latest evaluation's once the list has results);
// nothing for a formula without statistics.
std::optional<double> statisticOf(const FormulaRecord& formula, ListStatistic which);

class FormulaList {
public:
    struct Result {
        bool evaluated = false;
        std::string value; // 计算值: the predicted number, for selected formulas with a value
        std::string rate;  // "66.6667% (200/300)"
        Statistics statistics;
        ChanceBaseline chance;
    };

    // The full rebuild: every formula selected, no results, rows in list order.
    void rebuild(std::vector<FormulaRecord> formulas);
    // The evaluation's results; ordinal k is the k-th formula in list order. The formulas carry
    // idx = ordinal and their new score afterwards, as the table does.
    void setResults(std::span<const EvaluatedFormula> evaluated);

    int size() const { return static_cast<int>(formulas_.size()); }
    bool empty() const { return formulas_.empty(); }
    // In list order: formulas()[ordinal - 1].
    const std::vector<FormulaRecord>& formulas() const { return formulas_; }

    const FormulaRecord& formulaAtRow(int row) const { return formulas_[indexOfRow(row)]; }
    const Result& resultAtRow(int row) const { return results_[indexOfRow(row)]; }
    int ordinalOfRow(int row) const { return static_cast<int>(indexOfRow(row)) + 1; }
    // Nothing for a row outside the list or a formula not numbered yet.
    std::optional<int> idxOfRow(int row) const;
    bool isSelectedRow(int row) const;
    // The row that shows the formula of that rowid, if listed.
    std::optional<int> rowOfRowId(std::int64_t rowId) const;

    const SelectionFlags& flags() const { return flags_; }
    // Flags kept across a rebuild: slots past the given ones are selected, extra ones dropped.
    void keepFlags(const SelectionFlags& kept);
    void selectAll() { flags_.selectAll(); }
    void invertSelection() { flags_.invert(); }
    void toggleRow(int row);
    // By ordinal, as the flags are kept: right whatever order the rows show.
    void deselect(int ordinal) { flags_.set(ordinal, false); }

    // Picks the 计算值 of row; rows showing the same value are then highlighted.
    void highlightValueOfRow(int row);
    bool isHighlightedRow(int row) const;

    // Re-sorts the rows ascending by the statistic, formulas never evaluated first, ties in list
    // order. Returns the new row of every old row (for views that keep their place).
    std::vector<int> sortBy(ListStatistic statistic);

private:
    std::size_t indexOfRow(int row) const { return order_[static_cast<std::size_t>(row)]; }
    bool validRow(int row) const { return row >= 0 && row < size(); }

    std::vector<FormulaRecord> formulas_; // list order
    std::vector<std::size_t> order_;      // row -> index into formulas_ and results_
    SelectionFlags flags_;                // by ordinal: formulas_[k] has ordinal k + 1
    std::vector<Result> results_;
    std::optional<std::string> highlighted_;
};

} // namespace kestrel

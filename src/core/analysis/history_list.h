#pragma once
// The history list: each period judged by the ranking the period before it gave, for the number
// drawn at one position. Row t shows period t + 1 of the past-period list against the ranking of
// period t, so N periods give N - 1 rows. The columns, left to right: the seven facts of the drawn
// number, the 15 numbers by rank, their 15 tallies, then one column per tally value from the
// smallest to the largest met, listing the numbers with that tally. Laid out here once for the
// window and the command line.

#include "core/analysis/past_periods.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

// The tally class of each rank: the distinct tallies of the ranking numbered 1, 2, ... in
// ascending order, so rank 1 is always in class 1.
std::array<int, kNumbersPerDraw> tallyClasses(const Ranking& ranking);

struct HistoryListRow {
    std::int32_t period = 0; // period t + 1
    int drawn = 0;           // its number at the list's position
    // Where the drawn number stands in period t's ranking; all 0 when it is at no rank (a number
    // outside 1..15).
    int rank = 0;
    int tally = 0;
    int drawnClass = 0;
    int classSize = 0; // numbers in the drawn number's class
    int classes = 0;   // tally classes of the ranking
    Ranking ranking;   // period t's
};

class HistoryList {
public:
    enum Column {
        PeriodColumn,
        DrawnColumn,
        RankColumn,
        TallyColumn,
        ClassesColumn,
        ClassColumn,
        ClassSizeColumn,
        FirstOrderColumn,                                          // rank k at FirstOrderColumn + k - 1
        FirstRankTallyColumn = FirstOrderColumn + kNumbersPerDraw, // the tally of rank k likewise
        FirstPerTallyColumn = FirstRankTallyColumn + kNumbersPerDraw,
    };

    HistoryList() = default;
    // The rows for the number drawn at position (1..5).
    HistoryList(const PastPeriods& past, int position);

    int position() const { return position_; }
    const std::vector<HistoryListRow>& rows() const { return rows_; }
    // The smallest and largest tally of the rankings shown; nothing without rows.
    std::optional<std::pair<int, int>> tallyRange() const { return range_; }

    int columnCount() const;
    std::string header(int column) const;
    // The text of a cell; empty where the row has nothing to show.
    std::string text(std::size_t row, int column) const;
    // Marks the cells of the ranking that hold the drawn number.
    bool isHighlighted(std::size_t row, int column) const;

private:
    int position_ = 1;
    std::vector<HistoryListRow> rows_;
    std::optional<std::pair<int, int>> range_;
};

} // namespace kestrel

/*
 * Lays out the history list from the past-period rankings. The constructor pairs each period's
 * ranking with the next period's drawn number. It finds that number's rank, tally and tally class,
 * and keeps the smallest and largest tally over all rankings shown. columnCount, header, text and
 * isHighlighted then read those rows by column index: the fixed columns first, then the ranks, the
 * tallies, and one column per tally value in that range.
 */
#include "core/analysis/history_list.h"

#include <algorithm>

namespace kestrel {
namespace {

// There is one header per fixed column, PeriodColumn through ClassSizeColumn, in that order.
constexpr const char* kFixedHeaders[] = {"期号", "开奖结果", "排位名次", "Err值", "总位次", "位次", "位码数"};

// A drawn number that is at no rank shows blanks for these facts.
std::string shownIfFound(const HistoryListRow& row, int value) {
    return row.rank > 0 ? std::to_string(value) : std::string();
}

} // namespace

std::array<int, kNumbersPerDraw> tallyClasses(const Ranking& ranking) {
    std::array<int, kNumbersPerDraw> classes{};
    int current = 1;
    for (std::size_t r = 0; r < ranking.size(); ++r) {
        // A new class starts whenever the tally differs from the rank before; e.g. tallies 0, 0,
        // 2, 2, 5 give classes 1, 1, 2, 2, 3. This relies on the ranking arriving in ascending
        // tally order.
        if (r > 0 && ranking[r].tally != ranking[r - 1].tally)
            ++current;
        classes[r] = current;
    }
    return classes;
}

HistoryList::HistoryList(const PastPeriods& past, int position) : position_(position) {
    const std::size_t periods = past.periods.size();
    // Fewer than two periods give no pairs: no rows and no tally range, so only the fixed, rank
    // and tally columns exist.
    if (periods < 2)
        return;
    // A position outside 1..kPositionCount is clamped into that range for reading the drawn
    // number.
    const auto drawnAt = static_cast<std::size_t>(std::clamp(position, 1, kPositionCount) - 1);
    rows_.reserve(periods - 1);
    // The seed is period 0's top tally, which is one of the values shown, since row 0 shows period
    // 0's ranking.
    int smallest = past.periods.front().ranking.front().tally;
    int largest = smallest;
    for (std::size_t t = 0; t + 1 < periods; ++t) {
        HistoryListRow& row = rows_.emplace_back();
        row.period = past.periods[t + 1].period;
        row.drawn = past.periods[t + 1].drawn[drawnAt];
        row.ranking = past.periods[t].ranking;
        const std::array<int, kNumbersPerDraw> classes = tallyClasses(row.ranking);
        // The last rank's class is the number of distinct tallies.
        row.classes = classes.back();
        for (std::size_t r = 0; r < row.ranking.size(); ++r) {
            smallest = std::min(smallest, row.ranking[r].tally);
            largest = std::max(largest, row.ranking[r].tally);
            if (row.ranking[r].number != row.drawn)
                continue;
            row.rank = static_cast<int>(r) + 1;
            row.tally = row.ranking[r].tally;
            row.drawnClass = classes[r];
            // Class size counts the ranks sharing the drawn number's class; e.g. classes 1, 1, 2,
            // 2, 2 with the number in class 2 give 3.
            row.classSize = static_cast<int>(std::count(classes.begin(), classes.end(), classes[r]));
        }
    }
    range_ = std::pair{smallest, largest};
}

int HistoryList::columnCount() const {
    // With 15 numbers per draw there are 37 columns before the per-tally ones, so tallies from 0
    // to 4 give 37 + 5 = 42.
    return FirstPerTallyColumn + (range_ ? range_->second - range_->first + 1 : 0);
}

std::string HistoryList::header(int column) const {
    if (column < 0 || column >= columnCount())
        return {};
    if (column < FirstOrderColumn)
        return kFixedHeaders[column];
    if (column < FirstRankTallyColumn)
        return std::to_string(column - FirstOrderColumn + 1) + "排列";
    if (column < FirstPerTallyColumn)
        return std::to_string(column - FirstRankTallyColumn + 1) + "Err值";
    // The per-tally columns count up from the smallest tally met.
    return std::to_string(range_->first + column - FirstPerTallyColumn) + "次";
}

std::string HistoryList::text(std::size_t row, int column) const {
    if (row >= rows_.size() || column < 0 || column >= columnCount())
        return {};
    const HistoryListRow& r = rows_[row];
    switch (column) {
    case PeriodColumn:
        return std::to_string(r.period);
    case DrawnColumn:
        return std::to_string(r.drawn);
    case RankColumn:
        return shownIfFound(r, r.rank);
    case TallyColumn:
        return shownIfFound(r, r.tally);
    case ClassesColumn:
        return std::to_string(r.classes);
    case ClassColumn:
        return shownIfFound(r, r.drawnClass);
    case ClassSizeColumn:
        return shownIfFound(r, r.classSize);
    default:
        break;
    }
    if (column < FirstRankTallyColumn)
        return std::to_string(r.ranking[static_cast<std::size_t>(column - FirstOrderColumn)].number);
    if (column < FirstPerTallyColumn)
        return std::to_string(r.ranking[static_cast<std::size_t>(column - FirstRankTallyColumn)].tally);
    // The numbers with this tally in rank order, each in two digits and a blank.
    const int tally = range_->first + column - FirstPerTallyColumn;
    std::string numbers;
    for (const RankedTally& entry : r.ranking)
        if (entry.tally == tally) {
            // Each number is padded to two digits and followed by a blank; e.g. 3 and 11 give "03
            // 11 ".
            if (entry.number < 10)
                numbers += '0';
            numbers += std::to_string(entry.number) + ' ';
        }
    return numbers;
}

bool HistoryList::isHighlighted(std::size_t row, int column) const {
    if (row >= rows_.size() || rows_[row].rank == 0)
        return false;
    const int rankColumn = FirstOrderColumn + rows_[row].rank - 1;
    // Both cells are marked: the order column holding the drawn number, and its tally column
    // kNumbersPerDraw to the right.
    return column == rankColumn || column == rankColumn + kNumbersPerDraw;
}

} // namespace kestrel

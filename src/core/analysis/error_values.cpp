/*
 * Builds, for each position of a prediction, the numbers ranked by their tallies, the quota marks
 * and a count of the numbers per error value. The kept array carries over from one position to the
 * next, so each number is kept at no more than one position of a run. sortedBy reorders a tab for
 * display without touching its marks.
 */
#include "core/analysis/error_values.h"

#include <algorithm>
#include <array>
#include <map>

namespace kestrel {
namespace {

constexpr int kNumbers = 15;

int columnValue(const RankedNumber& n, int column) {
    switch (column) {
    // Column 4 and any value outside 1..3 sort by keep.
    case 1:
        return n.number;
    case 2:
        return n.total;
    case 3:
        return n.kill;
    default:
        return n.keep;
    }
}

} // namespace

std::vector<RankedNumber> sortedBy(const ErrorValueTab& tab, int column, bool descending) {
    std::vector<RankedNumber> rows = tab.ranked;
    // The tie-break on number makes the order total, so the result never depends on the incoming
    // order.
    std::stable_sort(rows.begin(), rows.end(), [&](const RankedNumber& a, const RankedNumber& b) {
        const int x = columnValue(a, column);
        const int y = columnValue(b, column);
        if (x != y)
            return descending ? x > y : x < y;
        return a.number < b.number;
    });
    return rows;
}

ErrorValues analyseErrorValues(const Prediction& prediction) {
    ErrorValues out;
    out.quota = prediction.quota;
    std::array<bool, kNumbers + 1> kept{}; // kept at this or an earlier position of this run
    for (std::size_t t = 0; t < prediction.tallies.size(); ++t) {
        const Tally& tally = prediction.tallies[t];
        ErrorValueTab& tab = out.tabs.emplace_back();
        tab.position = static_cast<int>(t + 1);
        for (int n = 1; n <= kNumbers; ++n)
            tab.ranked.push_back({n, tally.total[n], tally.kill[n], tally.keep[n], false, false});
        // The sort is ascending by total, so the least struck numbers come first.
        tab.ranked = sortedBy(tab, 2, false);

        // The quota marking walks the ranking: a number kept at an earlier position is passed
        // over (greyed) and the next one takes its place, until the quota is reached.
        int rank = 0;
        // For example, with quota 2 and a ranking 5, 3, 9, … where 5 was kept earlier: 5 is
        // greyed, 3 and 9 are kept, the next number reaches the quota, and the loop stops with 3
        // in the summary.
        bool quotaReached = false;
        for (RankedNumber& row : tab.ranked) {
            if (quotaReached)
                break;
            const auto n = static_cast<std::size_t>(row.number);
            if (rank < prediction.quota && kept[n]) {
                row.greyed = true;
                continue;
            }
            if (rank < prediction.quota) {
                row.kept = true;
                kept[n] = true;
            } else {
                quotaReached = true;
            }
            // The summary takes the first number not greyed; with a quota of 0 that number is
            // listed without being kept.
            if (rank == 0)
                out.summary += std::to_string(row.number) + " ";
            ++rank;
        }

        // The map orders the error values ascending, while the numbers within each value follow
        // rank order.
        std::map<int, ErrorValueCount> counts;
        for (const RankedNumber& row : tab.ranked) {
            ErrorValueCount& c = counts[row.total];
            c.errorValue = row.total;
            ++c.count;
            if (!c.numbers.empty())
                c.numbers += ' ';
            c.numbers += std::to_string(row.number);
        }
        for (auto& [value, count] : counts)
            tab.counts.push_back(std::move(count));
    }
    return out;
}

} // namespace kestrel

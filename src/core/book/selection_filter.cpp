#include "core/book/selection_filter.h"

#include "core/text/utf8_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kestrel {
namespace {

// Where the lowest values start (the highest start at 0), so an empty selection reads 100/0 for
// the rate and 32767/0 for each run.
constexpr double kLowestRateStart = 100;
constexpr double kLowestRunStart = 32767;
// Limits are widened by this much, so a value typed as shown still admits the value it shows.
constexpr double kSlack = 0.0001;

ListStatistic statisticAt(std::size_t s) {
    return static_cast<ListStatistic>(s);
}

double valueOf(const FormulaRecord& formula, ListStatistic which) {
    return statisticOf(formula, which).value_or(0);
}

// The limit as a 32-bit float; beyond the float range it saturates, which no rate reaches.
double asSingle(double limit) {
    constexpr double most = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(limit, -most, most));
}

bool within(double value, StatisticLimits limits, ListStatistic which) {
    if (which == ListStatistic::Rate)
        limits = {asSingle(limits.lower), asSingle(limits.upper)};
    return value >= limits.lower - kSlack && value <= limits.upper + kSlack;
}

} // namespace

SelectionLimits selectedRanges(const FormulaList& list) {
    SelectionLimits ranges;
    for (std::size_t s = 0; s < ranges.size(); ++s)
        ranges[s] = {statisticAt(s) == ListStatistic::Rate ? kLowestRateStart : kLowestRunStart, 0};
    for (int ordinal = 1; ordinal <= list.size(); ++ordinal) {
        if (!list.flags().selected(ordinal))
            continue;
        const FormulaRecord& formula = list.formulas()[static_cast<std::size_t>(ordinal - 1)];
        for (std::size_t s = 0; s < ranges.size(); ++s) {
            const double value = valueOf(formula, statisticAt(s));
            ranges[s] = {std::min(ranges[s].lower, value), std::max(ranges[s].upper, value)};
        }
    }
    return ranges;
}

int filterSelection(FormulaList& list, const SelectionLimits& limits) {
    for (int ordinal = 1; ordinal <= list.size(); ++ordinal) {
        if (!list.flags().selected(ordinal))
            continue;
        const FormulaRecord& formula = list.formulas()[static_cast<std::size_t>(ordinal - 1)];
        for (std::size_t s = 0; s < limits.size(); ++s)
            if (!within(valueOf(formula, statisticAt(s)), limits[s], statisticAt(s))) {
                list.deselect(ordinal);
                break;
            }
    }
    return list.flags().selectedCount();
}

} // namespace kestrel

#pragma once
// Narrowing the selection of the formula list by the statistics of its formulas: the ranges the
// selected formulas span, and limits outside which a selected formula is deselected. Both go by
// ordinal and flag, so a re-sort of the rows changes nothing.
//
// A formula's statistics are those of its score: the latest evaluation's once the list has
// results, else the ones stored with it. A formula never evaluated has none and counts as all
// zeros (rate 0, no runs), as a formula that never scored: it widens the ranges down to 0 and
// stays only under limits that admit 0.

#include "core/book/formula_list.h"

#include <array>
#include <optional>
#include <string_view>

namespace kestrel {

struct StatisticLimits {
    double lower = 0;
    double upper = 0;
};

// Indexed by ListStatistic: rate, longest wrong run, longest right run, last wrong run, last
// right run.
using SelectionLimits = std::array<StatisticLimits, kListStatisticCount>;

// The lowest and highest value of each statistic over the selected formulas; the rate as the
// 32-bit float it is stored as. Without a selected formula the rate reads 100/0 and each run
// 32767/0.
SelectionLimits selectedRanges(const FormulaList& list);

// Deselects every selected formula with a statistic outside its limits widened by 0.0001 (the
// rate limits taken as 32-bit floats first, as the rates are). Never selects one. Returns how
// many formulas stay selected.
int filterSelection(FormulaList& list, const SelectionLimits& limits);

} // namespace kestrel

#pragma once
// buildDrawRecord: the one computation of a draw's identity and attribute columns.

#include "core/game/attributes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kestrel {

using DrawNumbers = std::array<int, kPositionCount>;

// How the derived period numbers L5K, L1O, L2O are computed: manual entry and the online
// update store different values for the same period, and stored files keep both kinds.
enum class PeriodRule { Manual, Online };

// Only the in-year arithmetic of the derived period numbers of a typed draw (L5K, L1O, L2O) uses
// it; stored formulas depend on those values. Today's game draws about 350 times a year.
inline constexpr int kPeriodsPerYear = 258;

// The year of a period number (the date columns of a typed draw may say otherwise) and the
// draw's number within that year.
inline int periodYear(std::int32_t period) {
    return period / 1000;
}
inline int inYearNumber(std::int32_t period) {
    return period % 1000;
}

struct DrawDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// One row of Lishi without its work columns: the period number and the 88 attribute values
// in attribute-list order.
struct DrawRecord {
    std::int32_t period = 0;
    std::array<std::int32_t, kAttributeCount> values{};

    std::int32_t value(int slot, char letter) const { return values[attributeIndexOf(slot, letter)]; }
    // The drawn number at position 1..5 (column L<p>A).
    std::int32_t number(int position) const { return value(position, 'A'); }
    DrawNumbers numbers() const;
};

// Pure: no checks on the numbers (callers validate), no side effects.
DrawRecord buildDrawRecord(const DrawNumbers& numbers, const std::optional<DrawNumbers>& previous, std::int32_t period,
                           PeriodRule rule, const DrawDate& date);

} // namespace kestrel

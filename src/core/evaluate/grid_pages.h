#pragma once
// The pages of the history grid's formula columns: a page shows the columns of up to 500
// formulas from a first ordinal (1-based, list order) that any value of the page scroll bar
// may give, not only a multiple of 500 plus 1.

#include <algorithm>

namespace kestrel {

inline constexpr int kGridPageSize = 500;

// The largest first ordinal of a page for that many formulas: ((n - 1) / 500) * 500 + 1, and 1
// when there is none.
constexpr int lastPageStart(int formulas) {
    return formulas > 0 ? (formulas - 1) / kGridPageSize * kGridPageSize + 1 : 1;
}

// A first ordinal within 1..lastPageStart(formulas).
constexpr int clampPageStart(int first, int formulas) {
    return std::clamp(first, 1, lastPageStart(formulas));
}

// The number of formulas the page from first shows (first clamped as above).
constexpr int pageLength(int first, int formulas) {
    return std::clamp(formulas - clampPageStart(first, formulas) + 1, 0, kGridPageSize);
}

} // namespace kestrel

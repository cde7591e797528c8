#pragma once
// What the history grid shows in a formula's column for one period: the number and whether the
// prediction it stands for came true. The two display modes differ in which prediction a row
// stands for, so they differ in which period's mark colours it.

#include "core/evaluate/evaluator.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrel {

enum class Verdict : std::uint8_t { None, Right, Wrong };

struct PeriodCell {
    std::optional<std::int32_t> number; // blank when none
    Verdict verdict = Verdict::None;    // uncoloured when None
    bool operator==(const PeriodCell&) const = default;
};

// The cell of period row `row` from a formula's per-period results. NextPeriod: the row shows the
// number predicted for it, coloured by its own mark; the first row predicted nothing and stays
// blank. CurrentPeriod: the row shows the number it predicts for the next period, coloured by
// the next period's mark; the latest row's prediction has no verdict yet.
PeriodCell periodCell(const PeriodResults& periods, std::size_t row, DisplayMode mode);

// A cell in two bytes, so that thousands of formulas over thousands of periods stay small:
// shown numbers are ((v - 1) MOD 15) + 1 of a 32-bit value, within -13..15.
struct CompactCell {
    static constexpr std::int8_t kNoNumber = INT8_MIN;
    std::int8_t number = kNoNumber;
    Verdict verdict = Verdict::None;
};

// One formula's column of the history grid, rows in period order.
struct PeriodColumn {
    int ordinal = 0; // the formula's 1-based place in list order
    std::vector<CompactCell> cells;
};

// periodCell of every row 0..rows-1, compacted.
PeriodColumn periodColumn(int ordinal, const PeriodResults& periods, std::size_t rows, DisplayMode mode);

} // namespace kestrel

/*
 * Turns a formula's per-period results into history-grid cells: periodCell builds one cell, and
 * periodColumn applies the same rule to a whole column of two-byte cells. Rows past the marks stay
 * blank and uncoloured.
 */
#include "core/evaluate/period_cells.h"

#include <algorithm>

namespace kestrel {

PeriodCell periodCell(const PeriodResults& periods, std::size_t row, DisplayMode mode) {
    const std::size_t rows = periods.marks.size();
    if (row >= rows)
        return {};
    const auto verdict = [&](std::size_t period) { return periods.marks[period] ? Verdict::Right : Verdict::Wrong; };
    PeriodCell cell;
    if (row < periods.display.size())
        cell.number = periods.display[row];
    // Any mode but CurrentPeriod, Hidden included, takes the other branches: row 0 stays blank,
    // and every later row is coloured by its own mark.
    if (mode == DisplayMode::CurrentPeriod) {
        if (row + 1 < rows)
            cell.verdict = verdict(row + 1);
    } else if (row == 0) {
        cell.number.reset();
    } else {
        cell.verdict = verdict(row);
    }
    return cell;
}

PeriodColumn periodColumn(int ordinal, const PeriodResults& periods, std::size_t rows, DisplayMode mode) {
    PeriodColumn column{ordinal, std::vector<CompactCell>(rows)};
    // The rule of periodCell, unrolled over the column: this runs for every cell of the grid.
    const std::size_t known = std::min(rows, periods.marks.size());
    const std::size_t shownRows = std::min(known, periods.display.size());
    const bool current = mode == DisplayMode::CurrentPeriod;
    for (std::size_t r = 0; r < known; ++r) {
        CompactCell& c = column.cells[r];
        const std::optional<std::int32_t> shown = r < shownRows ? periods.display[r] : std::nullopt;
        // INT8_MIN is excluded because it is kNoNumber; a value outside the int8 range stays blank
        // rather than wrapping.
        if (shown && *shown > INT8_MIN && *shown <= INT8_MAX && (current || r > 0))
            c.number = static_cast<std::int8_t>(*shown);
        // With CurrentPeriod, row 3 takes mark 4, so the latest row has no later mark and stays
        // uncoloured.
        const std::size_t judged = current ? r + 1 : r;
        if ((current || r > 0) && judged < periods.marks.size())
            c.verdict = periods.marks[judged] ? Verdict::Right : Verdict::Wrong;
    }
    return column;
}

} // namespace kestrel

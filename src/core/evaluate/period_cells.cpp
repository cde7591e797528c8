#include "core/evaluate/period_cells.h"

namespace kestrel {

PeriodCell periodCell(const PeriodResults& periods, std::size_t row, DisplayMode mode) {
    const std::size_t rows = periods.marks.size();
    if (row >= rows)
        return {};
    const auto verdict = [&](std::size_t period) { return periods.marks[period] ? Verdict::Right : Verdict::Wrong; };
    PeriodCell cell;
    if (row < periods.display.size())
        cell.number = periods.display[row];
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

} // namespace kestrel

/*
 * Produces each cell of the history grid sheet on demand from the draws, formulas and per-formula
 * columns it was given.
 */
#include "core/export/history_sheet.h"

#include "core/game/attributes.h"

namespace kestrel {

HistoryGridSheet::HistoryGridSheet(std::span<const DrawRecord> draws, std::span<const FormulaRecord> formulas,
                                   std::span<const PeriodColumn> columns)
    : draws_(draws), formulas_(formulas), columns_(columns.first(std::min(columns.size(), formulas.size()))) {}

SheetCell HistoryGridSheet::cell(std::size_t row, std::size_t column) const {
    if (row == 0) {
        if (column == 0)
            return SheetCell::text("期号");
        if (column < kDrawColumns)
            return SheetCell::text(std::string(positionOrdinal(static_cast<int>(column))));
        return SheetCell::text(formulas_[column - kDrawColumns].chinese);
    }
    const DrawRecord& draw = draws_[row - 1];
    if (column == 0)
        return SheetCell::number(draw.period);
    if (column < kDrawColumns)
        return SheetCell::number(draw.number(static_cast<int>(column)));
    const std::vector<CompactCell>& cells = columns_[column - kDrawColumns].cells;
    // A column shorter than the draw history leaves its remaining rows empty.
    if (row - 1 >= cells.size())
        return {};
    const CompactCell& c = cells[row - 1];
    const CellFill fill =
        c.verdict == Verdict::Right ? CellFill::Blue : (c.verdict == Verdict::Wrong ? CellFill::Green : CellFill::None);
    // A cell with no number still carries the fill of its verdict.
    if (c.number == CompactCell::kNoNumber)
        return {{}, fill};
    return SheetCell::number(c.number, fill);
}

} // namespace kestrel

#pragma once
// The history grid of the main window as a sheet: 期号 and 第一 … 第五 over every draw, then one
// column per formula given, headed by the formula's Chinese text, holding the number the grid
// shows, blue where its prediction came true and green where not. Cells are made as the writer
// reads them, so the sheet costs no more memory than the grid's own two-byte cells.

#include "core/evaluate/period_cells.h"
#include "core/export/spreadsheet.h"
#include "core/formula/formula_record.h"
#include "core/game/draw_record.h"

#include <span>
#include <vector>

namespace kestrel {

class HistoryGridSheet final : public SheetSource {
public:
    // columns[k] is the column of formulas[k]; both outlive the sheet, and so do the draws.
    HistoryGridSheet(std::span<const DrawRecord> draws, std::span<const FormulaRecord> formulas,
                     std::span<const PeriodColumn> columns);

    std::size_t rowCount() const override { return draws_.size() + 1; }
    std::size_t columnCount() const override { return kDrawColumns + columns_.size(); }
    SheetCell cell(std::size_t row, std::size_t column) const override;

private:
    static constexpr std::size_t kDrawColumns = 1 + kPositionCount;

    std::span<const DrawRecord> draws_;
    std::span<const FormulaRecord> formulas_;
    std::span<const PeriodColumn> columns_;
};

} // namespace kestrel

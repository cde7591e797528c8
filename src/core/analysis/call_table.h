#pragma once
// What every formula of a position gives at each of a run of consecutive target rows, as the
// next-period calculation from that row would see it: its number there and, when asked, its
// scores over the look-back window that ends there. Each formula is evaluated once over the rows
// those windows span; only the windows move (sliding_scores.h).

#include "core/analysis/strike_count.h"
#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/statistics.h"
#include "core/formula/formula_record.h"

#include <cstddef>
#include <span>
#include <stop_token>
#include <vector>

namespace kestrel {

class WorkerPool;

// Target rows first..last of the history (0-based, inclusive).
struct TargetRows {
    int first = 0;
    int last = -1;
    int count() const { return last - first + 1; }
};

class CallTable {
public:
    CallTable() = default;
    CallTable(TargetRows rows, std::size_t formulas)
        : rows_(rows), formulas_(formulas), calls_(static_cast<std::size_t>(rows.count()) * formulas) {}

    // The calls of every formula, in the book's order, at target row (one of rows()).
    std::span<const FormulaCall> at(int row) const { return std::span(calls_).subspan(offset(row), formulas_); }
    std::span<FormulaCall> at(int row) { return std::span(calls_).subspan(offset(row), formulas_); }
    TargetRows rows() const { return rows_; }

private:
    std::size_t offset(int row) const { return static_cast<std::size_t>(row - rows_.first) * formulas_; }

    TargetRows rows_;
    std::size_t formulas_ = 0;
    std::vector<FormulaCall> calls_; // row by row
};

// Fills the calls of formulas [from, from + count) into table (formula k at place k), each
// evaluated at position over history (which holds the table's target rows), with its scores over
// window when withScores. With a pool the formulas are shared among its threads; once stop is
// requested no further formula starts, and the table is for the bin.
void tabulateCalls(const HistoryHandle& history, std::span<const FormulaRecord> formulas, std::size_t from,
                   std::size_t count, int position, const StatisticsOptions& window, bool withScores, CallTable& table,
                   WorkerPool* pool = nullptr, std::stop_token stop = {});

} // namespace kestrel

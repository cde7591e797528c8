#pragma once
// The past-period list: for every period of the history, how often the selected formulas of a
// table struck each number with their value at that period, and the numbers ranked fewest
// strikes first. Kill and keep formulas count by the covered-flag rule of this list, which is not
// the next-period calculation's: a keep formula whose number an earlier formula of the same
// period covered strikes every number, its own included.

#include "core/analysis/prediction.h"
#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/number_rules.h"
#include "core/evaluate/table_evaluation.h"
#include "core/formula/formula_record.h"
#include "core/game/draw_record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

namespace kestrel {

class WorkerPool;

// The strikes of one period while formulas are counted in list order.
class CoverTally {
public:
    // Counts one formula's number; a number outside 1..15 counts nothing.
    // Kill: the number is covered and struck once. Keep: every number is covered and struck once,
    // except that a number nothing covered before this formula stays uncovered and unstruck.
    void count(bool kill, int number);
    Tally tally() const;

private:
    // A keep formula adds to every number at once; keepSkipped_ takes back where it did not.
    std::array<std::int32_t, 16> kill_{};
    std::array<std::int32_t, 16> keepSkipped_{};
    std::int32_t keeps_ = 0;
    std::uint16_t covered_ = 0; // bit n: number n is covered
};

// One number of a ranking and its total strikes.
struct RankedTally {
    int number = 0;
    int tally = 0;
    bool operator==(const RankedTally&) const = default;
};
using Ranking = std::array<RankedTally, kNumbersPerDraw>;

// The numbers 1..15 by total strikes, fewest first, ties by ascending number.
Ranking rankTallies(const Tally& tally);

struct PastPeriod {
    std::int32_t period = 0;
    DrawNumbers drawn{};
    Ranking ranking{}; // rank r at [r - 1]
};

struct PastPeriods {
    int position = 1;                // the table whose formulas made the rankings
    std::vector<PastPeriod> periods; // in period order
    Tally last;                      // the latest period's tallies (all 0 without history)
};

// Reports formulas done out of the selected ones, after each block.
using PastProgress = std::function<void(std::size_t done, std::size_t total)>;

// Evaluates every selected formula (selected by ordinal - 1; empty: all) once over the whole
// history and counts its number at each period; formulas are evaluated a block at a time, so
// only one block's per-period values are held. compiled, when not empty, holds the formulas'
// compiled forms. Once stop is requested no further block starts and the result is for the bin.
PastPeriods computePastPeriods(const HistoryHandle& history, int position, std::span<const FormulaRecord> formulas,
                               std::span<const CompileResult> compiled, const std::vector<bool>& selected,
                               WorkerPool* pool = nullptr, std::stop_token stop = {},
                               const PastProgress& progress = {});

} // namespace kestrel

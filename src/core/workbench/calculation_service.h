#pragma once
// The calculations of the session over the formula book: the next-period calculation, its
// walk-forward backtest and the past-period list, here and now or on the pool. The current
// position counts the formulas selected in its list, every other position all of its formulas.

#include "core/analysis/backtest.h"
#include "core/analysis/past_periods.h"
#include "core/analysis/prediction.h"
#include "core/history/draw_input.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

class Workbench;

// How a past-period list in the background ended: its results (kept by the workbench), or
// nothing when it could not be computed; error says why, or that Errarr could not be written.
struct PastOutcome {
    std::shared_ptr<const PastPeriods> results;
    std::optional<std::string> error;
};

// The callbacks of a past-period list in the background; each runs on the owning thread.
struct PastPeriodEvents {
    std::function<void(std::size_t done, std::size_t total)> progress; // selected formulas counted
    std::function<void(const PastOutcome&)> finished;
};

// How a backtest in the background ended: its results, or why there are none (refused, broke
// off, or stale: the history or the formula book changed while it ran).
struct BacktestOutcome {
    std::shared_ptr<const Backtest> results;
    std::optional<std::string> error;
};

// The callbacks of a backtest in the background; each runs on the owning thread.
struct BacktestEvents {
    std::function<void(std::size_t done, std::size_t total)> progress;
    std::function<void(const BacktestOutcome&)> finished;
};

class CalculationService {
public:
    explicit CalculationService(Workbench& session) : session_(session) {}

    // ---- Next-period calculation ----
    // The formulas of positions 1..request.upto strike numbers for the period after the target:
    // the current position counts the formulas selected in its list, every other position all
    // of its formulas. The tallies of each position are stored in ErrarrLei in turn (one
    // transaction each); the list and the formula tables are left as they are.
    Parsed<Prediction> predict(const PredictionRequest& request);

    // ---- Walk-forward backtest ----
    // predict()'s calculation, its formulas taken alike, from each of the latest periods against
    // the draw after it; nothing is written. startBacktest runs it on the pool (false: nothing
    // started, without a store or while one runs); cancelBacktest drops it, no event follows.
    Parsed<Backtest> backtestNow(const BacktestRequest& request);
    bool startBacktest(const BacktestRequest& request, BacktestEvents events);
    void cancelBacktest();
    bool backtesting() const { return backtesting_; }

    // ---- Past-period list ----
    // The past-period list of the current list's selected formulas on the pool, over the history
    // and the list as they are when it starts; progress and the end come through the poster. At
    // the end Errarr holds the latest period's tallies and pastPeriods() the results. False
    // (nothing started) without a store or while one runs. Opening a store drops it.
    bool startPastPeriods(PastPeriodEvents events);
    bool computingPastPeriods() const { return computingPast_; }
    // The same here and now (the command line). Throws StoreError when Errarr cannot be written.
    std::shared_ptr<const PastPeriods> pastPeriodsNow();
    // The latest results, kept for the run; null before the first.
    const std::shared_ptr<const PastPeriods>& pastPeriods() const { return pastPeriods_; }

    // Drops the running jobs and the kept results: the session opens another store.
    void reset();

private:
    // The formulas of positions 1..upto as the calculation counts them: the current position's
    // list with its selection, every other position's table whole.
    std::vector<PositionBook> predictionBook(int upto);
    // Keeps results as the latest and stores their latest period's tallies in Errarr.
    void keepPastPeriods(std::shared_ptr<const PastPeriods> results);

    Workbench& session_;
    bool computingPast_ = false;
    bool backtesting_ = false;
    std::shared_ptr<const PastPeriods> pastPeriods_;
};

} // namespace kestrel

#pragma once
// The walk-forward test of the next-period calculation: for each of the latest M periods up to a
// given one, the calculation from that period exactly as a verification of it runs (only the
// draws up to it, the look-back windows ending there), against the draw that followed: whether
// the struck numbers missed it and whether the kept numbers held it.

#include "core/analysis/prediction.h"
#include "core/evaluate/history_snapshot.h"
#include "core/game/draw_record.h"
#include "core/history/draw_input.h"

#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

namespace kestrel {

class WorkerPool;
struct StatisticsOptions;

inline constexpr const char* kBacktestTitle = "历史回测";
inline constexpr int kDefaultBacktestPeriods = 100;
inline constexpr const char* kNothingFollowsMessage = "该期之后还没有开奖记录，无法与下期开奖号码对照";
inline constexpr const char* kTooShortMessage = "开奖历史不足两期，无法回测";

struct BacktestRequest {
    // The calculation: positions 1..upto, method, K and sort keys as a verification takes them;
    // period is the last period calculated from (none: the one before the latest draw).
    PredictionRequest prediction;
    int periods = kDefaultBacktestPeriods; // M: how many periods up to it, fewer when the history is shorter
};

// One position of the calculation from one period, against the next period's draw.
struct BacktestRow {
    std::int32_t period = 0;      // the period the calculation starts from
    std::int32_t drawnPeriod = 0; // the period after it, whose draw it is compared with
    int position = 0;
    std::uint16_t struck = 0; // bit n: number n struck (滤杀)
    std::uint16_t kept = 0;   // bit n: number n kept within the quota
    int drawn = 0;            // the number drawn at the position

    bool killRight() const { return (struck >> drawn & 1u) == 0; }
    bool keepHit() const { return (kept >> drawn & 1u) != 0; }
};

struct Backtest {
    int upto = 1;
    std::vector<BacktestRow> rows; // period by period, positions 1..upto each
};

// Reports the work done out of the whole, after each block.
using BacktestProgress = std::function<void(std::size_t done, std::size_t total)>;

// Runs the test over history (period order) and snapshot, its columns; book holds positions
// 1..upto, each with the formulas that take part. Nothing after the last compared draw is read.
// Refuses with kNoHistoryMessage, kUnknownPeriodMessage, kTooShortMessage or
// kNothingFollowsMessage. With a pool the work is shared among its threads; once stop is
// requested no further block starts and the result is for the bin.
Parsed<Backtest> runBacktest(std::span<const DrawRecord> history, const HistoryHandle& snapshot,
                             std::span<const PositionBook> book, const BacktestRequest& request,
                             const StatisticsOptions& window, WorkerPool* pool = nullptr, std::stop_token stop = {},
                             const BacktestProgress& progress = {});

// The numbers of a bit set (bit n: number n) in ascending order, blank-separated ("3 7 12").
std::string numberList(std::uint16_t numbers);

} // namespace kestrel

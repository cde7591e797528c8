#pragma once
// The next-period calculation: the formulas of positions 1..upto, evaluated once each at the
// target period, strike numbers out; per position and number three tallies count the strikes
// (all formulas, kill formulas, keep formulas). Either every selected formula counts, or a walk
// takes the best formulas first until no more than K numbers are left unstruck.

#include "core/book/formula_list.h"
#include "core/evaluate/history_snapshot.h"
#include "core/formula/formula_record.h"
#include "core/game/draw_record.h"
#include "core/history/draw_input.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class WorkerPool;
struct StatisticsOptions;

inline constexpr const char* kNoHistoryMessage = "没有开奖历史记录";
inline constexpr const char* kUnknownPeriodMessage = "历史记录中没有该期号";
inline constexpr const char* kVerifyTitle = "验证历史结果";

enum class PredictionMethod { Selected, BestWalk };

// The walk's keep quota K lies in 0..kMaxKeepQuota: at least one number is struck.
inline constexpr int kMaxKeepQuota = 14;

// One level of the walk's order.
struct SortKey {
    ListStatistic statistic = ListStatistic::Rate;
    bool descending = true;
    bool operator==(const SortKey&) const = default;
};

// A better formula first: the correct rate and the right runs descending, the wrong runs
// ascending.
bool betterIsLarger(ListStatistic statistic);
// 正确率, 最大连对, 最后连对: the levels the sort window starts with.
std::vector<SortKey> defaultSortKeys();
// The formula table's column of a statistic ("sglGsRate", ...) and back.
std::string_view statisticColumn(ListStatistic statistic);
std::optional<ListStatistic> statisticOfColumn(std::string_view column);
// "sglGsRate DESC,intGsTrueLst DESC,intGsErrCon": up to three keys, each a column and an
// optional DESC; missing levels keep the defaults' place empty and are not used.
Parsed<std::vector<SortKey>> parseSortKeys(std::string_view text);

// The period a verification starts from, as typed; a text that is no period number names no
// stored draw, and is refused with kUnknownPeriodMessage.
Parsed<std::int32_t> verificationPeriod(std::string_view text);

struct PredictionRequest {
    int upto = 1;                       // positions 1..upto
    std::optional<std::int32_t> period; // the draw the prediction starts from; none: the latest
    PredictionMethod method = PredictionMethod::Selected;
    int keepQuota = 1; // K: the walk stops once at most K numbers are unstruck
    std::vector<SortKey> keys = defaultSortKeys();
};

// The formulas of one position in list order and which of them take part.
struct PositionBook {
    std::vector<FormulaRecord> formulas;
    std::vector<bool> selected; // by ordinal - 1; empty: all
};

// Strikes per number, indexed 1..15 (index 0 unused).
struct Tally {
    std::array<int, 16> total{};
    std::array<int, 16> kill{};
    std::array<int, 16> keep{};
};

struct CountedFormula {
    int position = 0;
    FormulaRecord formula;
    int number = 0; // the number it gives at the target period, 1..15
};

struct Prediction {
    std::int32_t fromPeriod = 0;          // the draw the prediction starts from
    std::vector<Tally> tallies;           // position p at [p - 1]
    int quota = 1;                        // how many numbers a position keeps: 1, or K after the walk
    bool detailsShown = true;             // the detailed result list belongs to the selected variants
    std::vector<CountedFormula> counted;  // in position order, then in visiting order
    std::vector<std::vector<int>> visits; // per position: the idx of each formula visited, in order
};

// The row of history (in period order) a calculation starts from: that of period, or the latest.
// Refuses with kNoHistoryMessage or kUnknownPeriodMessage.
Parsed<std::size_t> targetRow(std::span<const DrawRecord> history, std::optional<std::int32_t> period);

// Runs the calculation. history is the stored history in period order and snapshot its columns;
// only draws up to the target period are used. A formula that gives no number 1..15 at the
// target period (no value, or a value mapping outside 1..15) strikes nothing and is not counted.
// Refuses with kNoHistoryMessage or kUnknownPeriodMessage.
Parsed<Prediction> predict(std::span<const DrawRecord> history, const HistoryHandle& snapshot,
                           std::span<const PositionBook> book, const PredictionRequest& request,
                           const StatisticsOptions& window, WorkerPool* pool = nullptr);

} // namespace kestrel

/*
 * Runs the walk-forward test in runs of consecutive target rows. For each run, tabulateCalls fills
 * a CallTable with every position's taking-part formulas. Each target row is then turned into
 * tallies by StrikeCounter, ranked and marked by analyseErrorValues, and written as one
 * BacktestRow per position. The history columns are cut to end at the draw after the last target,
 * and the run length keeps the held calls within a byte budget. Progress counts the formulas
 * tabulated plus the periods compared, and numberList prints the bit sets the rows hold.
 */
#include "core/analysis/backtest.h"

#include "core/analysis/call_table.h"
#include "core/analysis/error_values.h"
#include "core/analysis/strike_count.h"
#include "core/evaluate/number_rules.h"
#include "core/evaluate/worker_pool.h"

#include <algorithm>

namespace kestrel {
namespace {

// Formulas evaluated, and periods counted, between two progress reports.
constexpr std::size_t kFormulaBlock = 256;
// Each block starts with a stop check and ends with a progress report, so these sizes set how soon
// a stop takes hold and how often progress moves.
constexpr std::size_t kPeriodBlock = 16;
// The calls held at once: the target periods go in runs whose calls fit.
constexpr std::size_t kCallBudget = std::size_t{64} << 20;

// The formulas that take part, in book order: the calculation counts no other, and the walk
// passes the others over without counting them, so leaving them out changes no tally.
PositionBook takingPart(const PositionBook& position) {
    // An empty selection means every formula takes part, so the book comes back as it is; with a
    // selection, a formula past its end is left out.
    if (position.selected.empty())
        return position;
    PositionBook out;
    for (std::size_t k = 0; k < position.formulas.size(); ++k)
        if (k < position.selected.size() && position.selected[k])
            out.formulas.push_back(position.formulas[k]);
    return out;
}

std::uint16_t bit(int number) {
    // Bit n stands for number n and bit 0 is never set by the numbers 1..15, which all fit the 16
    // bits.
    return static_cast<std::uint16_t>(1u << number);
}

// The calculation from target row `row`, position by position, against the draw after it.
void compare(int row, std::span<const PositionBook> parts, std::span<const CallTable> tables,
             const PredictionRequest& request, const HistorySnapshot& history, std::span<BacktestRow> out) {
    StrikeCounter counter(request);
    Prediction prediction;
    // Only the best walk keeps more than one number per position; every other method keeps a quota
    // of 1.
    prediction.quota = request.method == PredictionMethod::BestWalk ? request.keepQuota : 1;
    for (std::size_t p = 0; p < parts.size(); ++p)
        prediction.tallies.push_back(counter.count(parts[p], tables[p].at(row)).tally);
    // All positions are analysed together so that a number kept at an earlier position is passed
    // over at a later one.
    const ErrorValues values = analyseErrorValues(prediction);
    const auto r = static_cast<std::size_t>(row);
    for (std::size_t p = 0; p < parts.size(); ++p) {
        BacktestRow& line = out[p];
        line.period = history.periods()[r];
        // The row after the target is always in the columns, which end at last + 1.
        line.drawnPeriod = history.periods()[r + 1];
        line.position = static_cast<int>(p + 1);
        line.drawn = history.drawn(line.position)[r + 1];
        for (const RankedNumber& n : values.tabs[p].ranked) {
            // out starts zeroed from the resize in runBacktest and each slot is written once, so
            // the ORs build the bit sets from nothing.
            line.struck |= n.struck() ? bit(n.number) : 0;
            line.kept |= n.kept ? bit(n.number) : 0;
        }
    }
}

} // namespace

Parsed<Backtest> runBacktest(std::span<const DrawRecord> history, const HistoryHandle& snapshot,
                             std::span<const PositionBook> book, const BacktestRequest& request,
                             const StatisticsOptions& window, WorkerPool* pool, std::stop_token stop,
                             const BacktestProgress& progress) {
    using Result = Parsed<Backtest>;
    const std::optional<std::int32_t> period = request.prediction.period;
    const Parsed<std::size_t> found = targetRow(history, period);
    if (!found)
        return Result::failure(found.error);
    if (!period && *found == 0)
        return Result::failure(kTooShortMessage);
    // With a period the test ends at that row; without one it ends one row before the latest, so
    // the latest draw can be its follower.
    const std::size_t last = period ? *found : *found - 1;
    // For example, 100 draws with the period at row 99 gives 99 + 1 >= 100, and the test is
    // refused.
    if (last + 1 >= history.size())
        return Result::failure(kNothingFollowsMessage);
    // M is at least 1 and at most the last + 1 rows up to the last target; e.g. last = 49 with 100
    // asked gives 50 periods, starting at row 0.
    const std::size_t periods = std::min(static_cast<std::size_t>(std::max(request.periods, 1)), last + 1);
    // Nothing after the last compared draw is even in the columns the test reads.
    const HistoryHandle columns =
        last + 2 == history.size() ? snapshot : HistorySnapshot::build(history.subspan(0, last + 2));

    Backtest out;
    out.upto = std::clamp(request.prediction.upto, 1, static_cast<int>(book.size()));
    std::vector<PositionBook> parts;
    std::size_t formulas = 0;
    for (int p = 0; p < out.upto; ++p) {
        parts.push_back(takingPart(book[static_cast<std::size_t>(p)]));
        formulas += parts.back().formulas.size();
    }
    const bool walk = request.prediction.method == PredictionMethod::BestWalk;
    const std::size_t run =
        std::max<std::size_t>(1, kCallBudget / std::max<std::size_t>(1, formulas * sizeof(FormulaCall)));
    const std::size_t runs = (periods + run - 1) / run;
    // Every run tabulates all formulas again and every period is compared once: 100 periods in
    // runs of 64 with 1000 formulas give 2 × 1000 + 100 = 2100.
    const std::size_t total = runs * formulas + periods;
    std::size_t done = 0;
    const auto report = [&](std::size_t more) {
        done += more;
        if (progress)
            progress(done, total);
    };

    // With last = 99 and 100 periods this is row 0.
    const int firstRow = static_cast<int>(last + 1 - periods);
    out.rows.resize(periods * parts.size());
    // There is one table per position, replaced at each run, so only one run's calls are held at a
    // time.
    std::vector<CallTable> tables(parts.size());
    for (int from = firstRow; from <= static_cast<int>(last); from += static_cast<int>(run)) {
        const TargetRows rows{from, std::min(static_cast<int>(last), from + static_cast<int>(run) - 1)};
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const std::vector<FormulaRecord>& position = parts[p].formulas;
            tables[p] = CallTable(rows, position.size());
            for (std::size_t k = 0; k < position.size(); k += kFormulaBlock) {
                // A stop yields an empty Backtest with no error message.
                if (stop.stop_requested())
                    return {Backtest{}, {}};
                const std::size_t count = std::min(kFormulaBlock, position.size() - k);
                tabulateCalls(columns, position, k, count, static_cast<int>(p + 1), window, walk, tables[p], pool,
                              stop);
                report(count);
            }
        }
        for (int block = rows.first; block <= rows.last; block += static_cast<int>(kPeriodBlock)) {
            if (stop.stop_requested())
                return {Backtest{}, {}};
            const int count = std::min(static_cast<int>(kPeriodBlock), rows.last - block + 1);
            const auto body = [&](std::size_t k) {
                const int row = block + static_cast<int>(k);
                // Each row writes only its own upto slots of out.rows, so parallel bodies never
                // write the same element.
                const auto at = static_cast<std::size_t>(row - firstRow) * parts.size();
                compare(row, parts, tables, request.prediction, *columns,
                        std::span(out.rows).subspan(at, parts.size()));
            };
            if (pool)
                pool->parallelFor(static_cast<std::size_t>(count), body, stop);
            else
                for (int k = 0; k < count; ++k)
                    body(static_cast<std::size_t>(k));
            report(static_cast<std::size_t>(count));
        }
    }
    // This is checked again after the loop so that a stop arriving during the last block is never
    // reported as a finished test.
    if (stop.stop_requested())
        return {Backtest{}, {}};
    return {std::move(out), {}};
}

// Bits 1..kNumbersPerDraw are read in ascending order and bit 0 is not read; an empty set gives an
// empty string.
std::string numberList(std::uint16_t numbers) {
    std::string text;
    for (int n = 1; n <= kNumbersPerDraw; ++n)
        if (numbers & bit(n))
            text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

} // namespace kestrel

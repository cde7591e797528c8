/*
 * Runs the next-period calculation and parses the texts that drive it. parseSortKeys and
 * verificationPeriod turn typed input into sort keys and a period, using kColumns to map column
 * names to statistics. targetRow finds the draw row to start from. predict evaluates each
 * position's formulas on history cut at that row and hands their numbers and scores to one
 * StrikeCounter. That counter carries state from position to position, so positions are counted in
 * order 1..upto.
 */
#include "core/analysis/prediction.h"

#include "core/analysis/strike_count.h"
#include "core/evaluate/statistics.h"
#include "core/evaluate/table_evaluation.h"
#include "core/text/utf8_text.h"

#include <algorithm>
#include <limits>

namespace kestrel {
namespace {

struct Column {
    ListStatistic statistic;
    std::string_view name;
};
// Each statistic appears once, so statisticColumn and statisticOfColumn map back and forth; a
// statistic missing here would get an empty column name.
constexpr Column kColumns[] = {
    {ListStatistic::Rate, "sglGsRate"},
    {ListStatistic::LongestWrong, "intGsErrCon"},
    {ListStatistic::LongestRight, "intGsTrueCon"},
    {ListStatistic::LastWrong, "intGsErrLst"},
    {ListStatistic::LastRight, "intGsTrueLst"},
};

} // namespace

bool betterIsLarger(ListStatistic statistic) {
    // Only the two wrong-run statistics are better when smaller.
    return statistic != ListStatistic::LongestWrong && statistic != ListStatistic::LastWrong;
}

std::vector<SortKey> defaultSortKeys() {
    return {SortKey{ListStatistic::Rate, true}, SortKey{ListStatistic::LongestRight, true},
            SortKey{ListStatistic::LastRight, true}};
}

std::string_view statisticColumn(ListStatistic statistic) {
    for (const Column& c : kColumns)
        if (c.statistic == statistic)
            return c.name;
    return {};
}

std::optional<ListStatistic> statisticOfColumn(std::string_view column) {
    // Names match case-insensitively for ASCII letters, so "SGLGSRATE" also gives Rate.
    for (const Column& c : kColumns)
        if (equalsIgnoringAsciiCase(c.name, column))
            return c.statistic;
    return std::nullopt;
}

Parsed<std::int32_t> verificationPeriod(std::string_view text) {
    const std::optional<long long> number = parseWholeNumber(trimBlanks(text));
    // Negative numbers and numbers beyond the int32 range are refused with the same message as an
    // unknown period.
    if (!number || *number < 0 || *number > std::numeric_limits<std::int32_t>::max())
        return Parsed<std::int32_t>::failure(kUnknownPeriodMessage);
    return {static_cast<std::int32_t>(*number), {}};
}

Parsed<std::vector<SortKey>> parseSortKeys(std::string_view text) {
    using Result = Parsed<std::vector<SortKey>>;
    std::vector<SortKey> keys;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string level = trimBlanks(text.substr(0, comma));
        // A trailing comma leaves nothing to read and ends the loop, so "sglGsRate," parses as one
        // key; an empty level between two commas has no column and is refused.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t blank = level.find(' ');
        const std::string column = level.substr(0, blank);
        const std::string direction = blank == std::string::npos ? std::string() : trimBlanks(level.substr(blank + 1));
        const std::optional<ListStatistic> statistic = statisticOfColumn(column);
        // Only the exact spellings DESC and desc set descending; a level with no direction is
        // ascending, unlike the defaults, and any other word is refused.
        const bool descending = direction == "DESC" || direction == "desc";
        // keys.size() == 3 here means a fourth level was given. Example: "sglGsRate
        // DESC,intGsErrCon" gives Rate descending, then LongestWrong ascending.
        if (!statistic || (!direction.empty() && !descending) || keys.size() == 3)
            return Result::failure("排序方式“" + std::string(level) +
                                   "”无法识别：最多三项，每项为 sglGsRate、intGsErrCon、intGsTrueCon、intGsErrLst 或 "
                                   "intGsTrueLst，可加 DESC");
        keys.push_back({*statistic, descending});
    }
    if (keys.empty())
        return Result::failure("缺少排序方式");
    return {keys, {}};
}

Parsed<std::size_t> targetRow(std::span<const DrawRecord> history, std::optional<std::int32_t> period) {
    if (history.empty())
        return Parsed<std::size_t>::failure(kNoHistoryMessage);
    if (!period)
        return {history.size() - 1, {}};
    // lower_bound relies on history being sorted by ascending period. For periods 101, 102, 104,
    // asking for 103 lands on 104 and fails; asking for 102 gives row 1.
    const auto found = std::lower_bound(history.begin(), history.end(), *period,
                                        [](const DrawRecord& r, std::int32_t p) { return r.period < p; });
    if (found == history.end() || found->period != *period)
        return Parsed<std::size_t>::failure(kUnknownPeriodMessage);
    return {static_cast<std::size_t>(found - history.begin()), {}};
}

Parsed<Prediction> predict(std::span<const DrawRecord> history, const HistoryHandle& snapshot,
                           std::span<const PositionBook> book, const PredictionRequest& request,
                           const StatisticsOptions& window, WorkerPool* pool) {
    const Parsed<std::size_t> found = targetRow(history, request.period);
    if (!found)
        return Parsed<Prediction>::failure(found.error);
    const std::size_t target = *found;
    // Nothing after the target period may inform the prediction, its scores included.
    const HistoryHandle upToTarget =
        target + 1 == history.size() ? snapshot : HistorySnapshot::build(history.subspan(0, target + 1));

    Prediction out;
    out.fromPeriod = history[target].period;
    const bool walk = request.method == PredictionMethod::BestWalk;
    // The selected method always keeps one number per position; only the walk uses the requested
    // K.
    out.quota = walk ? request.keepQuota : 1;
    out.detailsShown = !walk;
    // upto is forced into 1..book.size(), so a request beyond the book counts every position the
    // book holds.
    const int upto = std::clamp(request.upto, 1, static_cast<int>(book.size()));
    // One counter serves all positions: in the walk, numbers a position leaves unstruck count as
    // struck at the later positions.
    StrikeCounter counter(request);
    FormulaTask task;
    task.window = window;
    std::vector<FormulaCall> calls;
    for (int p = 1; p <= upto; ++p) {
        const PositionBook& position = book[static_cast<std::size_t>(p - 1)];
        task.position = p;
        const std::vector<FormulaResult> results = evaluateFormulas(upToTarget, position.formulas, task, pool);
        calls.clear();
        for (const FormulaResult& result : results)
            calls.push_back(callOf(result));
        const PositionStrikes strikes = counter.count(position, calls);
        out.tallies.push_back(strikes.tally);
        std::vector<int>& visits = out.visits.emplace_back();
        for (std::size_t k : strikes.visited)
            visits.push_back(position.formulas[k].idx.value_or(0));
        for (std::size_t k : strikes.counted)
            out.counted.push_back({p, position.formulas[k], calls[k].number});
    }
    return {std::move(out), {}};
}

} // namespace kestrel

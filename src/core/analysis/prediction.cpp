#include "core/analysis/prediction.h"

#include "core/evaluate/statistics.h"
#include "core/evaluate/yansuan.h"
#include "core/text/utf8_text.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <numeric>

namespace kestrel {
namespace {

constexpr int kNumbers = 15;

struct Column {
    ListStatistic statistic;
    std::string_view name;
};
constexpr Column kColumns[] = {
    {ListStatistic::Rate, "sglGsRate"},
    {ListStatistic::LongestWrong, "intGsErrCon"},
    {ListStatistic::LongestRight, "intGsTrueCon"},
    {ListStatistic::LastWrong, "intGsErrLst"},
    {ListStatistic::LastRight, "intGsTrueLst"},
};

// The number a formula strikes with, or 0 when it gives none that can be drawn.
int drawableNumber(const FormulaResult& result) {
    return result.nextNumber && *result.nextNumber >= 1 && *result.nextNumber <= kNumbers ? *result.nextNumber : 0;
}

void strike(Tally& tally, bool kill, int number) {
    if (kill) {
        ++tally.total[number];
        ++tally.kill[number];
        return;
    }
    for (int n = 1; n <= kNumbers; ++n) {
        if (n == number)
            continue;
        ++tally.total[n];
        ++tally.keep[n];
    }
}

// The order the walk visits a table in: by the keys over the scores this run computed, ties by
// ascending idx (list order).
std::vector<std::size_t> walkOrder(std::span<const FormulaRecord> formulas, std::span<const FormulaResult> results,
                                   std::span<const SortKey> keys) {
    std::vector<std::size_t> order(formulas.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (const SortKey& key : keys) {
            const double x = scoreStatistic(results[a].statistics.score, key.statistic);
            const double y = scoreStatistic(results[b].statistics.score, key.statistic);
            if (x != y)
                return key.descending ? x > y : x < y;
        }
        return false;
    });
    return order;
}

bool isSelected(const PositionBook& book, std::size_t k) {
    return book.selected.empty() || (k < book.selected.size() && book.selected[k]);
}

} // namespace

bool betterIsLarger(ListStatistic statistic) {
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
    for (const Column& c : kColumns)
        if (c.name.size() == column.size() &&
            std::equal(c.name.begin(), c.name.end(), column.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return c.statistic;
    return std::nullopt;
}

Parsed<std::int32_t> verificationPeriod(std::string_view text) {
    const std::optional<long long> number = parseWholeNumber(trimBlanks(text));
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
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t blank = level.find(' ');
        const std::string column = level.substr(0, blank);
        const std::string direction = blank == std::string::npos ? std::string() : trimBlanks(level.substr(blank + 1));
        const std::optional<ListStatistic> statistic = statisticOfColumn(column);
        const bool descending = direction == "DESC" || direction == "desc";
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

Parsed<Prediction> predict(std::span<const DrawRecord> history, const HistoryHandle& snapshot,
                           std::span<const PositionBook> book, const PredictionRequest& request,
                           const StatisticsOptions& window, WorkerPool* pool) {
    using Result = Parsed<Prediction>;
    if (history.empty())
        return Result::failure(kNoHistoryMessage);
    std::size_t target = history.size() - 1;
    if (request.period) {
        const auto found = std::lower_bound(history.begin(), history.end(), *request.period,
                                            [](const DrawRecord& r, std::int32_t p) { return r.period < p; });
        if (found == history.end() || found->period != *request.period)
            return Result::failure(kUnknownPeriodMessage);
        target = static_cast<std::size_t>(found - history.begin());
    }
    // Nothing after the target period may inform the prediction, its scores included.
    const HistoryHandle upToTarget =
        target + 1 == history.size() ? snapshot : HistorySnapshot::build(history.subspan(0, target + 1));

    Prediction out;
    out.fromPeriod = history[target].period;
    const bool walk = request.method == PredictionMethod::BestWalk;
    out.quota = walk ? request.keepQuota : 1;
    out.detailsShown = !walk;
    const int upto = std::clamp(request.upto, 1, static_cast<int>(book.size()));
    std::array<bool, kNumbers + 1> taken{};
    FormulaTask task;
    task.window = window;
    for (int p = 1; p <= upto; ++p) {
        const PositionBook& position = book[static_cast<std::size_t>(p - 1)];
        task.position = p;
        const std::vector<FormulaResult> results = evaluateFormulas(upToTarget, position.formulas, task, pool);
        Tally& tally = out.tallies.emplace_back();
        std::vector<int>& visits = out.visits.emplace_back();
        const auto count = [&](std::size_t k) {
            const int number = drawableNumber(results[k]);
            if (number == 0)
                return;
            strike(tally, position.formulas[k].kill, number);
            out.counted.push_back({p, position.formulas[k], number});
        };
        if (!walk) {
            for (std::size_t k = 0; k < position.formulas.size(); ++k) {
                visits.push_back(position.formulas[k].idx.value_or(0));
                if (isSelected(position, k))
                    count(k);
            }
            continue;
        }
        // The walk: best formulas first, until no more than K numbers are left unstruck here
        // (numbers left at an earlier position count as struck).
        const int enough = kNumbers - request.keepQuota;
        int covered = 0;
        for (std::size_t k : walkOrder(position.formulas, results, request.keys)) {
            if (covered >= enough)
                break;
            visits.push_back(position.formulas[k].idx.value_or(0));
            if (!isSelected(position, k))
                continue;
            count(k);
            covered = 0;
            for (int n = 1; n <= kNumbers; ++n)
                covered += tally.total[n] > 0 || taken[static_cast<std::size_t>(n)] ? 1 : 0;
        }
        for (int n = 1; n <= kNumbers; ++n)
            if (tally.total[n] == 0)
                taken[static_cast<std::size_t>(n)] = true;
    }
    return {std::move(out), {}};
}

} // namespace kestrel

/*
 * Decides, before a search or a scheme run starts, whether it could ever finish, and gives the
 * message to show when it could not. Both entry points check the window first, sized by
 * searchWindow from the history length, statistics options and hold-out, and only then the bounds
 * against that window's period count. Bound checks stop at the first failure, in a fixed order:
 * each statistic alone, then each last run against its longest run, then the two last runs
 * together.
 */
#include "core/search/search_refusal.h"

#include "core/formula/formula_record.h"
#include "core/game/attributes.h"
#include "core/search/candidate_scoring.h"

#include <algorithm>

namespace kestrel {
namespace {

constexpr const char* kTooFewPeriods = "开奖历史不足，无法搜索公式";
constexpr float kHighestRate = 100;

std::string nameOf(BoundedStatistic statistic) {
    return kScoreNames[static_cast<std::size_t>(statistic)];
}

// The lower limit of a statistic sits at twice its index in the bounds, with the upper one right
// after it.
std::string lowerBoundText(const SearchBounds& bounds, BoundedStatistic statistic) {
    return boundText(bounds[2 * static_cast<std::size_t>(statistic)]);
}

// One statistic on its own: its limits crossed, or out of the range the window allows
// (0..100 for the rate, 0..periods for a run).
std::optional<std::string> statisticRefusal(const SearchBounds& bounds, BoundedStatistic statistic, int periods) {
    const float least = leastAdmitted(bounds, statistic);
    const float most = mostAdmitted(bounds, statistic);
    const std::string name = nameOf(statistic);
    if (least > most)
        return name + "的下限高于上限";
    // Below 0 nothing can pass, since neither a rate nor a run is ever negative.
    if (most < 0)
        return name + "的上限小于0";
    if (statistic == BoundedStatistic::Rate) {
        if (least > kHighestRate)
            return name + "的下限高于100";
    } else if (least > static_cast<float>(periods)) {
        return name + "的下限为" + lowerBoundText(bounds, statistic) + "，而检索的窗口只有" + std::to_string(periods) +
               "期，没有公式能达到";
    }
    return std::nullopt;
}

// A run that ends at the latest period is never longer than the longest run of its kind.
std::optional<std::string> lastRunRefusal(const SearchBounds& bounds, BoundedStatistic last, BoundedStatistic longest) {
    // Example: a last wrong run of at least 5 against a longest wrong run of at most 3 is refused.
    if (leastAdmitted(bounds, last) > mostAdmitted(bounds, longest))
        return nameOf(last) + "的下限高于" + nameOf(longest) + "的上限";
    return std::nullopt;
}

} // namespace

std::optional<std::string> windowRefusal(const StatisticsOptions& statistics, int holdout, int periodCount) {
    const int periods = searchWindow(periodCount, statistics, holdout).window.count;
    // Two periods is the smallest window accepted.
    if (periods >= 2)
        return std::nullopt;
    // Enough history without the hold-out: say that keeping those periods back is what leaves too few.
    if (holdout > 0 && searchWindow(periodCount, statistics).window.count >= 2)
        return std::string(kTooFewPeriods) + "（保留最近" + std::to_string(holdout) + "期验证后只剩" +
               std::to_string(periods) + "期可检索）";
    return kTooFewPeriods;
}

std::optional<std::string> boundsRefusal(const SearchBounds& bounds, int periods) {
    for (const BoundedStatistic statistic :
         {BoundedStatistic::Rate, BoundedStatistic::LongestWrong, BoundedStatistic::LongestRight,
          BoundedStatistic::LastWrong, BoundedStatistic::LastRight})
        if (std::optional<std::string> refusal = statisticRefusal(bounds, statistic, periods))
            return refusal;
    if (auto refusal = lastRunRefusal(bounds, BoundedStatistic::LastWrong, BoundedStatistic::LongestWrong))
        return refusal;
    if (auto refusal = lastRunRefusal(bounds, BoundedStatistic::LastRight, BoundedStatistic::LongestRight))
        return refusal;
    // The latest period is either wrong or right: one of the two last runs is always 0.
    if (leastAdmitted(bounds, BoundedStatistic::LastWrong) > 0 &&
        leastAdmitted(bounds, BoundedStatistic::LastRight) > 0)
        return nameOf(BoundedStatistic::LastWrong) + "和" + nameOf(BoundedStatistic::LastRight) +
               "的下限不能都大于0：最后一期不是错就是对";
    return std::nullopt;
}

std::optional<std::string> searchRefusal(const SearchSpec& spec, int periodCount) {
    if (std::optional<std::string> refusal = windowRefusal(spec.statistics, spec.holdout, periodCount))
        return refusal;
    // The bounds are checked against the window with the hold-out applied, the same window that
    // windowRefusal just accepted.
    return boundsRefusal(spec.bounds, searchWindow(periodCount, spec.statistics, spec.holdout).window.count);
}

std::optional<std::string> schemeRefusal(const SchemeSpec& spec, int periodCount) {
    const auto finds = [](const std::optional<int>& target) { return target.has_value(); };
    // With no position holding a target, even a window that is too short is not refused.
    if (std::none_of(spec.targets.begin(), spec.targets.end(), finds))
        return std::nullopt;
    if (std::optional<std::string> refusal = windowRefusal(spec.statistics, spec.holdout, periodCount))
        return refusal;
    // Statistics and hold-out are shared by every position, so one window count serves all of
    // them.
    const int periods = searchWindow(periodCount, spec.statistics, spec.holdout).window.count;
    for (int p = 1; p <= kPositionCount; ++p) {
        const auto at = static_cast<std::size_t>(p - 1);
        if (!finds(spec.targets[at]))
            continue;
        // Positions are checked from 1 upwards, so the message names the first position whose
        // bounds fail.
        if (std::optional<std::string> refusal = boundsRefusal(spec.bounds[at], periods))
            return std::string(positionOrdinal(p)) + "类：" + *refusal;
    }
    return std::nullopt;
}

} // namespace kestrel

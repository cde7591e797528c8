#include "core/search/selection_bar.h"

#include "core/evaluate/number_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrel {
namespace {

constexpr double kGridSteps = 32768;
// A kill is wrong, a keep right, with this chance in each period.
constexpr double kRareChance = 1.0 / kNumbersPerDraw;

// The distribution of the summed weight of the periods with the rare outcome: entry s is how
// likely that sum is s. Entries past the weights added so far stay 0, so each period only walks
// the sums it can reach.
std::vector<double> rareWeightDistribution(const std::vector<std::int64_t>& weights, std::int64_t total) {
    std::vector<double> rare(static_cast<std::size_t>(total) + 1, 0.0);
    rare[0] = 1;
    std::int64_t reach = 0;
    for (const std::int64_t w : weights) {
        if (w == 0)
            continue; // both outcomes leave every sum as it is
        const std::int64_t before = reach;
        reach += w;
        // Downwards, so that rare[s - w] still holds the sum before this period.
        for (std::int64_t s = reach; s >= w; --s) {
            const auto at = static_cast<std::size_t>(s);
            rare[at] = rare[at] * (1 - kRareChance) + rare[at - static_cast<std::size_t>(w)] * kRareChance;
        }
        for (std::int64_t s = std::min(w - 1, before); s >= 0; --s)
            rare[static_cast<std::size_t>(s)] *= 1 - kRareChance;
    }
    return rare;
}

} // namespace

ChanceRates::ChanceRates(const ScoringWindow& window, bool kill) : periods_(window.window.count) {
    const auto weightOf = [&](int j) { return window.weighted ? static_cast<double>(j) * j : 1.0; };
    double exact = 0;
    for (int j = 1; j <= periods_; ++j)
        exact += weightOf(j);
    const double unit = std::max(1.0, exact / kGridSteps);
    std::vector<std::int64_t> weights;
    std::int64_t total = 0;
    for (int j = 1; j <= periods_; ++j) {
        weights.push_back(std::llround(weightOf(j) / unit));
        total += weights.back();
    }
    const std::vector<double> rare = rareWeightDistribution(weights, total);
    const std::size_t cells = rare.size();
    rates_.resize(cells);
    atLeast_.assign(cells + 1, 0.0);
    // A kill's rate falls as the rare weight grows, a keep's rises with it. Summed from the top,
    // so that the small tails the bar reads keep their precision.
    for (std::size_t i = cells; i-- > 0;) {
        const std::size_t s = kill ? cells - 1 - i : i;
        const double share = total == 0 ? 0.0 : static_cast<double>(s) / static_cast<double>(total);
        rates_[i] = 100 * (kill && total > 0 ? 1 - share : share);
        atLeast_[i] = std::min(1.0, atLeast_[i + 1] + rare[s]);
    }
}

double ChanceRates::probabilityAtLeast(double rate) const {
    constexpr double kSlack = 1e-9;
    const auto at = std::lower_bound(rates_.begin(), rates_.end(), rate - kSlack) - rates_.begin();
    return atLeast_[static_cast<std::size_t>(at)];
}

double ChanceRates::bestOf(std::uint64_t candidates, double quantile) const {
    // The best of M stays at or below r with probability P(one <= r)^M; that reaches the quantile
    // once the chance of one rate above r is at most 1 - quantile^(1/M).
    const double m = static_cast<double>(std::max<std::uint64_t>(candidates, 1));
    const double above = -std::expm1(std::log(quantile) / m);
    // atLeast_ falls with the rate: the rates whose next one is still too likely come first.
    const auto first = atLeast_.begin() + 1;
    const auto i = std::partition_point(first, atLeast_.end() - 1, [&](double p) { return p > above; }) - first;
    return rates_[static_cast<std::size_t>(i)];
}

ChanceRates chanceRatesOf(const SearchSpec& spec, int periodCount) {
    return ChanceRates(searchWindow(periodCount, spec.statistics, spec.holdout), spec.category.kill);
}

std::string selectionBarText(const ChanceRates& rates, std::uint64_t candidates) {
    char text[160];
    std::snprintf(text, sizeof text, "随机水平：%llu 个候选公式中纯随机最好约 %.1f%%",
                  static_cast<unsigned long long>(candidates), rates.bestOf(candidates));
    return text;
}

} // namespace kestrel

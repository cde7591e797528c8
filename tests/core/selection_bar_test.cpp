#include "core/evaluate/binomial.h"
#include "core/history/demo_history.h"
#include "core/search/selection_bar.h"
#include "core/search/shuffled_search.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace kestrel {
namespace {

ScoringWindow windowOf(int periods, bool weighted) {
    return {{1, periods}, weighted};
}

TEST(ChanceRates, UnweightedRatesAreBinomial) {
    const ChanceRates kill(windowOf(301, false), true);
    for (const int k : {250, 281, 290, 295, 301})
        EXPECT_NEAR(kill.probabilityAtLeast(100.0 * k / 301), binomialAtLeast(301, k, 14.0 / 15),
                    1e-12 + 1e-9 * binomialAtLeast(301, k, 14.0 / 15))
            << k;
    const ChanceRates keep(windowOf(301, false), false);
    for (const int k : {0, 20, 30, 45})
        EXPECT_NEAR(keep.probabilityAtLeast(100.0 * k / 301), binomialAtLeast(301, k, 1.0 / 15),
                    1e-12 + 1e-9 * binomialAtLeast(301, k, 1.0 / 15))
            << k;

    // The median best of M: the smallest count whose chance of being passed is at most
    // 1 - 0.5^(1/M), summed exactly.
    EXPECT_DOUBLE_EQ(kill.bestOf(1), 100.0 * 281 / 301);
    EXPECT_DOUBLE_EQ(kill.bestOf(100), 100.0 * 291 / 301);
    EXPECT_DOUBLE_EQ(kill.bestOf(10000), 100.0 * 295 / 301);
    EXPECT_LT(kill.bestOf(10000, 0.05), kill.bestOf(10000, 0.95));
    EXPECT_EQ(selectionBarText(kill, 10000), "随机水平：10000 个候选公式中纯随机最好约 98.0%");
}

TEST(ChanceRates, WeightedRatesAgainstSimulatedChanceFormulas) {
    // Chance formulas drawn period by period, their rates weighted exactly; the model rounds the
    // weights to its grid.
    constexpr int kPeriods = 120;
    constexpr int kFormulas = 100000;
    const double total = kPeriods * (kPeriods + 1.0) * (2 * kPeriods + 1) / 6;
    for (const bool kill : {true, false}) {
        const ChanceRates rates(windowOf(kPeriods, true), kill);
        std::mt19937_64 rng(5);
        std::bernoulli_distribution right(kill ? 14.0 / 15 : 1.0 / 15);
        std::vector<double> simulated;
        for (int f = 0; f < kFormulas; ++f) {
            double sum = 0;
            for (int j = 1; j <= kPeriods; ++j)
                sum += right(rng) ? static_cast<double>(j) * j : 0;
            simulated.push_back(100 * sum / total);
        }
        for (const std::uint64_t m : {1, 10, 100}) {
            // Just above the bar, off the grid of rates either side can take.
            const double at = rates.bestOf(m) + 0.05;
            const double p = rates.probabilityAtLeast(at);
            const double seen =
                static_cast<double>(std::ranges::count_if(simulated, [&](double r) { return r >= at; })) / kFormulas;
            EXPECT_NEAR(seen, p, 4 * std::sqrt(p * (1 - p) / kFormulas) + 0.001) << kill << " " << m;
            // The median of the best of M: a rate above the bar is rare enough that all M stay at
            // or below it half the time, the bar itself is not.
            const double rareEnough = 1 - std::pow(0.5, 1.0 / static_cast<double>(m));
            EXPECT_LE(rates.probabilityAtLeast(rates.bestOf(m) + 1e-6), rareEnough) << kill << " " << m;
            EXPECT_GT(rates.probabilityAtLeast(rates.bestOf(m)), rareEnough) << kill << " " << m;
        }
    }
}

TEST(ChanceRates, TheBarAgreesWithASearchOnAShuffledHistory) {
    // The demo's random draws in another order: no formula can predict them. The best rate the
    // search finds among M candidates and the number that pass a bound sit where M independent
    // chance formulas put them.
    const std::vector<DrawRecord> draws = buildDemoHistory(1000, 3, {2024, 6, 30});
    constexpr std::uint64_t kCandidates = 30000;
    WorkerPool pool(2);
    for (const bool weighted : {false, true}) {
        for (const bool kill : {true, false}) {
            SearchSpec spec;
            spec.category = {1, kill};
            spec.shape = {8, std::nullopt};
            spec.statistics = {300, false, weighted};
            spec.seed = 11;
            const ChanceRates rates = chanceRatesOf(spec, static_cast<int>(draws.size()));
            const float lowest = static_cast<float>(rates.bestOf(kCandidates) - (kill ? 3 : 5));
            spec.bounds = {lowest, 100, 0, 32768, 0, 32768, 0, 32768, 0, 32768};
            float best = 0;
            const SearchOutcome outcome =
                runShuffledSearch(draws, spec, kCandidates, 77, pool, {}, [&](const SearchProgress& p) {
                    for (const SearchResult& r : p.accepted)
                        best = std::max(best, r.score.rate);
                });
            ASSERT_EQ(outcome.tested, kCandidates);
            EXPECT_GE(best, rates.bestOf(kCandidates, 0.01)) << weighted << " " << kill;
            EXPECT_LE(best, rates.bestOf(kCandidates, 0.99)) << weighted << " " << kill;
            const double expected = kCandidates * rates.probabilityAtLeast(lowest - 0.0001);
            EXPECT_NEAR(outcome.accepted, expected, 5 * std::sqrt(expected)) << weighted << " " << kill;
        }
    }
}

} // namespace
} // namespace kestrel

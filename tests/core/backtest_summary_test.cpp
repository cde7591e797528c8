/*
 * Checks the summary helpers on hand-built backtest rows: per-row kill and keep outcomes and
 * chances, summarise() hit counts, expected counts and Poisson-binomial p-values, rolling rates
 * over a window, and the text formatting of rates, lifts and p-values.
 */
#include "core/analysis/backtest_summary.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Builds a bitmask with bit n set for each number n, so numbers 1..15 use bits 1..15 and bit 0
// stays clear; numbers({1, 3}) is 0b1010, which is 10.
std::uint16_t numbers(std::initializer_list<int> list) {
    std::uint16_t bits = 0;
    for (int n : list)
        bits |= static_cast<std::uint16_t>(1u << n);
    return bits;
}

// Three periods of one position: 14 struck and one kept each time.
Backtest threePeriods() {
    Backtest b;
    b.upto = 1;
    const std::uint16_t all = numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    // Each row holds the calculation period, the drawn period, the position, the struck mask, the
    // kept mask and the drawn number. Row 1 strikes all but 4 and 4 is drawn; row 2 strikes only
    // 1, 2 and 3, keeps 9, and 5 is drawn; row 3 spares 7 but 6 is drawn.
    b.rows = {
        {2020001, 2020002, 1, static_cast<std::uint16_t>(all & ~numbers({4})), numbers({4}), 4}, // both right
        {2020002, 2020003, 1, numbers({1, 2, 3}), numbers({9}), 5}, // kill right, keep missed
        {2020003, 2020004, 1, static_cast<std::uint16_t>(all & ~numbers({7})), numbers({7}), 6}, // both wrong
    };
    return b;
}

TEST(BacktestSummary, RatesChancesAndPValuesOfHandCountedPeriods) {
    const Backtest b = threePeriods();
    EXPECT_TRUE(b.rows[0].killRight() && b.rows[0].keepHit());
    EXPECT_TRUE(b.rows[1].killRight() && !b.rows[1].keepHit());
    EXPECT_FALSE(b.rows[2].killRight() || b.rows[2].keepHit());
    // The kill chance is the share of unstruck numbers: 3 struck leaves 12 of 15. The keep chance
    // is the kept count over 15.
    EXPECT_DOUBLE_EQ(killChance(b.rows[1]), 12.0 / 15);
    EXPECT_DOUBLE_EQ(keepChance(b.rows[1]), 1.0 / 15);
    EXPECT_EQ(numberList(b.rows[1].struck), "1 2 3");
    EXPECT_EQ(numberList(0), "");

    const std::vector<PositionSummary> summary = summarise(b);
    ASSERT_EQ(summary.size(), 1u);
    const HitRate& kill = summary[0].kill;
    EXPECT_EQ(kill.periods, 3);
    EXPECT_EQ(kill.hits, 2);
    // The expected hit count is the sum of the per-row kill chances: 1/15 + 12/15 + 1/15, which is
    // 14/15.
    EXPECT_DOUBLE_EQ(kill.expected, 1.0 / 15 + 12.0 / 15 + 1.0 / 15);
    // Two or more of chances 1/15, 12/15, 1/15.
    const double a = 1.0 / 15, c = 12.0 / 15;
    // There are three ways to hit exactly two (rows 1 and 2, rows 2 and 3, rows 1 and 3), plus the
    // case where all three rows hit.
    EXPECT_NEAR(kill.pValue, a * c * (1 - a) * 2 + a * a * (1 - c) + a * a * c, 1e-12);
    // The lift is the hit rate less the mean chance: 2/3 - (14/15)/3 ≈ 0.3556, printed below as
    // +35.56.
    EXPECT_NEAR(kill.lift(), 2.0 / 3 - 14.0 / 45, 1e-12);
    const HitRate& keep = summary[0].keep;
    EXPECT_EQ(keep.hits, 1);
    // Every keep chance is 1/15 and there is one hit, so p is the chance of at least one hit in
    // three.
    EXPECT_NEAR(keep.pValue, 1 - std::pow(14.0 / 15, 3), 1e-12);

    EXPECT_EQ(percentText(kill.rate()), "66.67");
    EXPECT_EQ(liftText(kill.lift()), "+35.56");
    // A lift that rounds to zero prints as +0.00, never as -0.00.
    EXPECT_EQ(liftText(-0.00001), "+0.00");
    EXPECT_EQ(liftText(-0.0123), "-1.23");
    EXPECT_EQ(pValueFigure(kill.pValue), "0.104");
    // A very small p-value switches to exponent notation.
    EXPECT_EQ(pValueFigure(1.5e-7), "1.5e-07");
}

TEST(BacktestSummary, RollingRatesCoverTheLatestPeriodsOnly) {
    // The arguments are position 1, kill calls and a window of 2. Point 0 covers row 0 alone.
    // Point 1 covers rows 0 and 1, with chance (1/15 + 12/15)/2 = 13/30. Point 2 covers rows 1 and
    // 2, with one of the two right and chance (12/15 + 1/15)/2 = 13/30.
    const std::vector<RollingPoint> kill = rollingRates(threePeriods(), 1, true, 2);
    ASSERT_EQ(kill.size(), 3u);
    EXPECT_EQ(kill[0].period, 2020001);
    EXPECT_DOUBLE_EQ(kill[0].rate, 1.0);
    EXPECT_DOUBLE_EQ(kill[0].chance, 1.0 / 15);
    EXPECT_DOUBLE_EQ(kill[1].rate, 1.0);
    EXPECT_DOUBLE_EQ(kill[1].chance, 13.0 / 30);
    EXPECT_DOUBLE_EQ(kill[2].rate, 0.5);
    EXPECT_DOUBLE_EQ(kill[2].chance, 13.0 / 30);
    // Position 2 has no rows, so it yields no points even with a wide window.
    EXPECT_TRUE(rollingRates(threePeriods(), 2, true, 20).empty());
}

} // namespace
} // namespace kestrel

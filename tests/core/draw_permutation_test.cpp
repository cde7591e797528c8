/*
 * Checks permutedDraws. Given a history and a seed, it moves the drawn numbers to other periods
 * and rebuilds each record with buildDrawRecord as if the numbers had been drawn in the new order.
 * Each period keeps its period number and its date. The test compares every rebuilt record with
 * one built directly from its new predecessor. It also checks that the same seed repeats the
 * order, another seed changes it, and an empty history stays empty.
 */
#include "core/history/demo_history.h"
#include "core/history/draw_permutation.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Collects each draw's numbers in history order, so the order itself can be compared.
std::vector<DrawNumbers> numbersOf(const std::vector<DrawRecord>& draws) {
    std::vector<DrawNumbers> numbers;
    for (const DrawRecord& draw : draws)
        numbers.push_back(draw.numbers());
    return numbers;
}

TEST(DrawPermutation, TheSameDrawsInAnotherOrderEachRebuiltWithItsNewPredecessor) {
    const std::vector<DrawRecord> draws = buildDemoHistory(200, 9, {2024, 6, 30});
    const std::vector<DrawRecord> shuffled = permutedDraws(draws, 1234);
    ASSERT_EQ(shuffled.size(), draws.size());

    std::vector<DrawNumbers> before = numbersOf(draws);
    std::vector<DrawNumbers> after = numbersOf(shuffled);
    EXPECT_NE(after, before);
    // Sorting both lists turns the comparison into a check that the same draws appear, each
    // exactly once, with only their order changed.
    std::ranges::sort(before);
    std::ranges::sort(after);
    EXPECT_EQ(after, before) << "every draw once";

    // Each period keeps its number and date and is built as if its numbers had been drawn then.
    for (std::size_t i = 0; i < draws.size(); ++i) {
        // Day, month and year are read back from attributes 3, 4 and 5 under letter 'O', the same
        // places the DateAndPeriod test checks.
        const DrawDate date{draws[i].value(5, 'O'), draws[i].value(4, 'O'), draws[i].value(3, 'O')};
        // Row 0 has no predecessor in the new order, so it is built with nullopt, like any first
        // draw.
        const std::optional<DrawNumbers> previous = i > 0 ? std::optional(shuffled[i - 1].numbers()) : std::nullopt;
        const DrawRecord expected =
            buildDrawRecord(shuffled[i].numbers(), previous, draws[i].period, PeriodRule::Manual, date);
        EXPECT_EQ(shuffled[i].period, draws[i].period);
        EXPECT_EQ(shuffled[i].values, expected.values) << i;
    }

    EXPECT_EQ(numbersOf(permutedDraws(draws, 1234)), numbersOf(shuffled)) << "the seed decides the order";
    EXPECT_NE(numbersOf(permutedDraws(draws, 1235)), numbersOf(shuffled));
    EXPECT_TRUE(permutedDraws({}, 1).empty());
}

} // namespace
} // namespace kestrel

#include "core/evaluate/sliding_scores.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace kestrel {
namespace {

// The full pass over the window's own marks: what every window must score.
Statistics fullPass(const std::vector<std::uint8_t>& marks, int first, const Window& window, bool weighted) {
    const auto from = marks.begin() + (window.first - first);
    return scoreMarks(MarkBits(std::vector<std::uint8_t>(from, from + window.count)), weighted);
}

void expectSame(const Statistics& got, const Statistics& expected, const std::string& where) {
    EXPECT_EQ(got.score, expected.score) << where;
    EXPECT_EQ(got.rightSum, expected.rightSum) << where;
    EXPECT_EQ(got.total, expected.total) << where;
}

// Marks mostly right (a kill), mostly wrong (a keep), or even, over the look-back windows of
// consecutive target periods as the walk-forward test moves them.
TEST(SlidingScores, EveryWindowOfAWalkScoresAsAFullPassOverItsMarks) {
    struct Case {
        double right;
        StatisticsOptions options;
    };
    const Case cases[] = {
        {14.0 / 15, {30, true, true}}, {1.0 / 15, {30, false, true}}, {0.5, {25, true, false}},
        {0.5, {0, true, true}},        {0.9, {0, false, false}},      {1.0, {10, true, true}},
    };
    std::mt19937 rng(17);
    for (const Case& c : cases) {
        constexpr int kRows = 160;
        std::bernoulli_distribution right(c.right);
        std::vector<std::uint8_t> all(kRows);
        for (auto& m : all)
            m = right(rng) ? 1 : 0;
        // Targets 0..kRows - 1: the windows of periods 1..kRows, the first ones empty or growing.
        const int first = 1;
        const std::vector<std::uint8_t> marks(all.begin() + first, all.end());
        SlidingScores sliding(marks, first, c.options.weighted);
        for (int target = 0; target < kRows; ++target) {
            const Window window = selectWindow(target + 1, c.options);
            expectSame(sliding.score(window), fullPass(marks, first, window, c.options.weighted),
                       "right " + std::to_string(c.right) + " window " + std::to_string(c.options.window) + " target " +
                           std::to_string(target));
        }
    }
}

TEST(SlidingScores, AWindowThatMovesBackIsScoredAfresh) {
    std::mt19937 rng(3);
    std::bernoulli_distribution right(0.6);
    std::vector<std::uint8_t> marks(90);
    for (auto& m : marks)
        m = right(rng) ? 1 : 0;
    SlidingScores sliding(marks, 10, true);
    const Window windows[] = {{40, 30}, {60, 39}, {12, 20}, {11, 70}, {30, 1}, {50, 0}};
    for (const Window& w : windows)
        expectSame(sliding.score(w), fullPass(marks, 10, w, true), std::to_string(w.first));
    EXPECT_THROW(sliding.score({95, 10}), std::out_of_range);
}

} // namespace
} // namespace kestrel

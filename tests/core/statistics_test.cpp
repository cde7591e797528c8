/*
 * Covers the scoring of right and wrong marks. selectWindow picks which periods enter a look-back
 * window, and scoreMarks turns a MarkBits into rate totals and run lengths, which rateText then
 * renders. walk is a plain period-by-period count that serves as the reference. The packed scoring
 * must match it across lengths around 64-bit word boundaries, mixed densities of right marks, and
 * alternating marks.
 */
#include "core/evaluate/statistics.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kestrel {
namespace {

// 'R' means right; any other character means wrong.
std::vector<std::uint8_t> marksOf(const std::string& pattern) {
    std::vector<std::uint8_t> marks;
    for (char c : pattern)
        marks.push_back(c == 'R' ? 1 : 0);
    return marks;
}

TEST(Statistics, WindowSelection) {
    struct Case {
        int periods;
        StatisticsOptions options;
        Window expected;
    };
    // Traced example: 1000 periods, window 300 and second option false give 301 periods, numbered
    // 699..999. With the option true the window drops to 300 periods, 700..999. No case puts
    // period 0 into a non-empty window, and with 0 or 1 periods the window is empty.
    const Case cases[] = {
        {1000, {300, false, true}, {699, 301}}, // N + 1 periods, the latest included
        {1000, {300, true, true}, {700, 300}},
        {200, {300, true, true}, {1, 199}}, // would reach period 1: periods 2 to R
        {301, {300, false, true}, {1, 300}},
        {302, {300, false, true}, {1, 301}},
        {1000, {0, true, true}, {1, 999}}, // all periods but the oldest
        {1, {300, true, true}, {0, 0}},
        {0, {0, false, true}, {0, 0}},
        {2, {0, false, true}, {1, 1}},
    };
    for (const Case& c : cases) {
        const Window w = selectWindow(c.periods, c.options);
        EXPECT_EQ(w.first, c.expected.first) << c.periods << " " << c.options.window;
        EXPECT_EQ(w.count, c.expected.count) << c.periods << " " << c.options.window;
    }
}

TEST(Statistics, RatesRunsAndText) {
    struct Case {
        std::string marks; // oldest first
        bool weighted;
        const char* text;
        FormulaScore runs; // rate not compared here
    };
    const std::string twoThirds = [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s += "RRW";
        return s;
    }();
    // Weighted, period j weighs j²: RRWRRR totals 1+4+9+16+25+36 = 91, less 9 for the wrong third
    // period, so 82/91 = 90.1099%. A zero rate is printed as "00.0000%", and an empty window as
    // 0/0.
    const Case cases[] = {
        {"RRWRRR", false, "83.3333% (5/6)", {0, 1, 3, 0, 3}},
        {"RRWRRR", true, "90.1099% (82/91)", {0, 1, 3, 0, 3}},
        {"WWWW", false, "00.0000% (0/4)", {0, 4, 0, 4, 0}},
        {"RRRR", true, "100.0000% (30/30)", {0, 0, 4, 0, 4}},
        {"", true, "00.0000% (0/0)", {0, 0, 0, 0, 0}},
        {"WRRWWWR", false, "42.8571% (3/7)", {0, 3, 2, 0, 1}},
        {twoThirds, false, "66.6667% (200/300)", {0, 1, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        const Statistics s = scoreMarks(MarkBits(marksOf(c.marks)), c.weighted);
        EXPECT_EQ(rateText(s), c.text) << c.marks;
        EXPECT_EQ(s.score.longestWrong, c.runs.longestWrong) << c.marks;
        EXPECT_EQ(s.score.longestRight, c.runs.longestRight) << c.marks;
        EXPECT_EQ(s.score.lastWrong, c.runs.lastWrong) << c.marks;
        EXPECT_EQ(s.score.lastRight, c.runs.lastRight) << c.marks;
    }
}

TEST(Statistics, LongWeightedWindowsDoNotOverflow) {
    // Past 1860 periods the weighted total no longer fits 32 bits.
    const std::vector<std::uint8_t> right(3000, 1);
    const Statistics s = scoreMarks(MarkBits(right), true);
    // Sum of j² for j up to 3000: 3000·3001·6001/6 = 9004500500.
    EXPECT_EQ(s.total, 9004500500);
    EXPECT_EQ(s.rightSum, 9004500500);
    EXPECT_EQ(rateText(s), "100.0000% (9004500500/9004500500)");
}

// The counting walk period by period, as plainly as it can be written.
Statistics walk(const std::vector<std::uint8_t>& marks, bool weighted) {
    Statistics s;
    int right = 0;
    int wrong = 0;
    // Periods count from 1 with the oldest first, so the newest period gets the largest weight.
    for (std::size_t j = 1; j <= marks.size(); ++j) {
        const std::int64_t weight = weighted ? static_cast<std::int64_t>(j * j) : 1;
        s.total += weight;
        if (marks[j - 1]) {
            // Each mark resets the opposite run, so at the end at most one of the last runs is
            // non-zero.
            wrong = 0;
            s.rightSum += weight;
            s.score.longestRight = std::max(s.score.longestRight, ++right);
        } else {
            right = 0;
            s.score.longestWrong = std::max(s.score.longestWrong, ++wrong);
        }
    }
    s.score.lastRight = right;
    s.score.lastWrong = wrong;
    return s;
}

TEST(Statistics, PackedMarksScoreLikeThePeriodWalk) {
    std::mt19937 rng(42);
    // 70,000: weighted sums beyond those the scoring keeps in a table.
    for (int length : {1, 7, 8, 63, 64, 65, 127, 128, 129, 300, 1000, 70000}) {
        // 0 and 15 give all-wrong and all-right marks. 1 and 14 match the keep and kill chances
        // used elsewhere.
        for (int rightPerFifteen : {0, 1, 7, 14, 15}) {
            std::vector<std::uint8_t> marks(static_cast<std::size_t>(length));
            for (auto& m : marks)
                m = static_cast<std::uint8_t>(static_cast<int>(rng() % 15) < rightPerFifteen);
            const MarkBits bits(marks);
            // The packed bits must read back in the same order as the bytes.
            for (int i = 0; i < length; ++i)
                ASSERT_EQ(bits[i], marks[static_cast<std::size_t>(i)] != 0);
            for (bool weighted : {false, true}) {
                const Statistics fast = scoreMarks(bits, weighted);
                const Statistics plain = walk(marks, weighted);
                EXPECT_EQ(fast.score.longestRight, plain.score.longestRight) << length;
                EXPECT_EQ(fast.score.longestWrong, plain.score.longestWrong) << length;
                EXPECT_EQ(fast.score.lastRight, plain.score.lastRight) << length;
                EXPECT_EQ(fast.score.lastWrong, plain.score.lastWrong) << length;
                EXPECT_EQ(fast.rightSum, plain.rightSum) << length;
                EXPECT_EQ(fast.total, plain.total) << length;
            }
            EXPECT_EQ(lastRightRun(bits), walk(marks, false).score.lastRight) << length;
        }
    }
}

TEST(Statistics, AsManyRunsAsPeriods) {
    // A run boundary at every period: far more in each word than the scoring takes without a loop.
    for (int length : {2, 64, 65, 200}) {
        for (std::uint8_t first : {0, 1}) {
            std::vector<std::uint8_t> marks(static_cast<std::size_t>(length));
            for (std::size_t i = 0; i < marks.size(); ++i)
                marks[i] = static_cast<std::uint8_t>((i + first) % 2);
            const Statistics fast = scoreMarks(MarkBits(marks), true);
            const Statistics plain = walk(marks, true);
            const auto runs = [](const FormulaScore& s) {
                return std::tuple(s.longestRight, s.longestWrong, s.lastRight, s.lastWrong);
            };
            EXPECT_EQ(runs(fast.score), runs(plain.score)) << length;
            EXPECT_EQ(fast.rightSum, plain.rightSum) << length;
            EXPECT_EQ(lastRightRun(MarkBits(marks)), plain.score.lastRight) << length;
        }
    }
}

} // namespace
} // namespace kestrel

/*
 * Tests CandidateScorer, which scores a Candidate (operand column indices plus a constant) for one
 * position and sense over a scoring window. It also tests withinBounds and scoreWithin, which
 * accept or reject a score against SearchBounds. plainScore rebuilds each score independently from
 * the general Evaluator's per-period values, and also checks that the evaluator's own statistics
 * agree. The last test compares the scorer with plainScore for thousands of random candidates over
 * several histories, windows, positions and senses.
 */
#include "core/evaluate/evaluator.h"
#include "core/search/candidate_scoring.h"
#include "support/history_builder.h"

#include <gtest/gtest.h>
#include <random>

namespace kestrel {
namespace {

constexpr std::uint8_t kFirstNumber = 0; // L1A

// Every period draws 1 to 5 in order, so position 1 always draws 1.
HistoryHandle sameDrawEveryPeriod(int periods) {
    test::HistoryBuilder builder;
    for (int i = 0; i < periods; ++i)
        builder.add({1, 2, 3, 4, 5});
    return HistorySnapshot::build(builder.records());
}

// The search's marking done the plain way, from the values the general evaluator gives every
// period: the previous period's value as a 32-bit whole number (none outside), its number
// ((n - 1) MOD 15) + 1 with the dividend's sign, right for a kill when it is not the number drawn
// now, for a keep when it is.
FormulaScore plainScore(const HistoryHandle& history, const Candidate& candidate, Category category,
                        StatisticsOptions options) {
    FormulaTask task;
    task.position = category.position;
    task.kill = category.kill;
    task.window = {options.window, false, options.weighted};
    // Asks for a value for every period, which the loop below reads back.
    task.perPeriod = true;
    const CompileResult compiled = compileExpression(codeText(candidate));
    EXPECT_TRUE(compiled.ok()) << codeText(candidate);
    const FormulaResult result = Evaluator(history).evaluate(compiled.program, task);
    const Window window = selectWindow(history->periodCount(), task.window);
    std::vector<std::uint8_t> marks;
    for (int row = window.first; row < window.first + window.count; ++row) {
        // Each row is judged on the value computed at the previous row, so row 0 never has a
        // prediction.
        const double previous = result.periods.values[static_cast<std::size_t>(row - 1)];
        bool right = false;
        // A value outside the 32-bit range leaves the period wrong in either sense.
        if (previous >= -2147483648.0 && previous <= 2147483647.0) {
            // C++ % keeps the dividend's sign. 17 gives (16 % 15) + 1 = 2, while -3 gives (-4 %
            // 15) + 1 = -3, which no drawn number equals.
            const std::int64_t number = (static_cast<std::int64_t>(previous) - 1) % 15 + 1;
            // != kill inverts the match for a kill, so a kill is right when the number differs
            // from the one drawn.
            right = (number == history->drawn(category.position)[row]) != category.kill;
        }
        marks.push_back(right ? 1 : 0);
    }
    const FormulaScore plain = scoreMarks(MarkBits(marks), options.weighted).score;
    EXPECT_EQ(plain, result.statistics.score) << "the evaluator marks as the search does: " << codeText(candidate);
    return plain;
}

TEST(CandidateScoring, AKillThatNeverMatchesIsAlwaysRight) {
    const HistoryHandle history = sameDrawEveryPeriod(50);
    const Candidate twice{{kFirstNumber, kFirstNumber}, 0}; // predicts 2, while 1 is drawn every time
    CandidateScorer kill(*history, {1, true}, {300, true, true});
    // 50 periods without the oldest leave 49, all right: rate 100, no wrong run, and both right
    // runs 49.
    EXPECT_EQ(kill.score(twice), (FormulaScore{100, 0, 49, 0, 49}));
    CandidateScorer keep(*history, {1, false}, {300, true, false});
    // The keep sense marks the same 49 periods all wrong.
    EXPECT_EQ(keep.score(twice), (FormulaScore{0, 49, 0, 49, 0}));
}

// Window 300 plus the current period scores 301 periods whether or not excludeCurrent is set. The
// oldest period drops out, so 250 periods give 249 and 301 give 300. A window of 0 takes all
// periods but the oldest, and one or zero periods score nothing.
TEST(CandidateScoring, TheCurrentPeriodIsAlwaysCounted) {
    const struct {
        int periods;
        int window;
        bool excludeCurrent;
        int scored;
    } cases[] = {
        {1000, 300, false, 301}, {1000, 300, true, 301}, {250, 300, true, 249},
        {250, 300, false, 249},  {1000, 0, true, 999},   {302, 300, true, 301},
        {301, 300, true, 300},   {1, 300, false, 0},     {0, 300, false, 0},
    };
    const Candidate twice{{kFirstNumber, kFirstNumber}, 0};
    for (const auto& c : cases) {
        const HistoryHandle history = sameDrawEveryPeriod(c.periods);
        CandidateScorer scorer(*history, {1, true}, {c.window, c.excludeCurrent, false});
        const FormulaScore score = scorer.score(twice);
        EXPECT_EQ(score.lastRight, c.scored) << c.periods << " periods, window " << c.window;
        // With nothing scored, the rate is 0 instead of 100.
        EXPECT_EQ(score.rate, c.scored > 0 ? 100.0f : 0.0f) << c.periods;
    }
}

TEST(CandidateScoring, BoundsAdmitTheirLimitsAndValuesWithinATenThousandth) {
    // Rate from 93.8 to 99, longest wrong at most 1, longest right at least 48, last wrong exactly
    // 0, last right at least 32.
    SearchBounds bounds = {93.8f, 99, 0, 1, 48, 32768, 0, 0, 32, 32768};
    const FormulaScore inside{95, 1, 48, 0, 32};
    const struct {
        const char* what;
        FormulaScore score;
        bool accepted;
    } cases[] = {
        {"inside, runs at their limits", inside, true},
        {"rate at the lower limit", {93.8f, 1, 48, 0, 32}, true},
        {"rate within a ten-thousandth below", {93.79995f, 1, 48, 0, 32}, true},
        {"rate two ten-thousandths below", {93.7998f, 1, 48, 0, 32}, false},
        {"rate at the upper limit", {99, 1, 48, 0, 32}, true},
        {"rate a ten-thousandth above", {99.0001f, 1, 48, 0, 32}, true},
        {"rate above the upper limit", {99.001f, 1, 48, 0, 32}, false},
        {"longest wrong run above", {95, 2, 48, 0, 32}, false},
        {"longest right run below", {95, 1, 47, 0, 32}, false},
        {"last wrong run above", {95, 1, 48, 1, 0}, false},
        {"last right run below", {95, 1, 48, 0, 31}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withinBounds(c.score, bounds), c.accepted) << c.what;

    // Run limits get the same ten-thousandth of slack as the rate: 48.00005 admits a run of 48,
    // but 48.0002 does not.
    bounds[4] = 48.00005f; // a run limit just above a whole number still admits it
    EXPECT_TRUE(withinBounds(inside, bounds));
    bounds[4] = 48.0002f;
    EXPECT_FALSE(withinBounds(inside, bounds));
}

// The quick rejection by the last run never changes what is accepted.
TEST(CandidateScoring, ScoringWithinBoundsAcceptsWhatTheFullScoreAccepts) {
    const HistoryHandle history = HistorySnapshot::build(test::HistoryBuilder().addRandom(500, 6).records());
    const SearchBounds bounds[] = {defaultBounds(true),
                                   defaultBounds(false),
                                   {0, 100, 0, 32768, 0, 32768, 0, 32768, 0, 32768},
                                   {0, 100, 0, 32768, 0, 32768, 1, 3, 0, 0},
                                   {0, 100, 0, 32768, 0, 32768, 0, 0, 2, 5}};
    for (const bool kill : {true, false}) {
        CandidateScorer scorer(*history, {4, kill}, {300, false, true});
        int accepted[std::size(bounds)] = {};
        for (std::uint64_t k = 0; k < 3000; ++k) {
            const Candidate c = makeCandidate({5, std::nullopt}, 8, k);
            const FormulaScore full = scorer.score(c);
            for (std::size_t b = 0; b < std::size(bounds); ++b) {
                // scoreWithin must return a value exactly when withinBounds accepts the full
                // score, and that value must equal the full score.
                const std::optional<FormulaScore> within = scorer.scoreWithin(c, bounds[b]);
                ASSERT_EQ(within.has_value(), withinBounds(full, bounds[b])) << codeText(c) << " bounds " << b;
                if (within) {
                    EXPECT_EQ(*within, full);
                    ++accepted[b];
                }
            }
        }
        // Bounds 2 to 4 must each accept some candidate, so the agreement is not only on
        // rejections. The default bounds may accept none.
        for (std::size_t b = 2; b < std::size(bounds); ++b)
            EXPECT_GT(accepted[b], 0) << "bounds " << b << (kill ? " kill" : " keep");
    }
}

// Some columns outside 0..65535 send a candidate the general way: 64-bit sums.
HistoryHandle historyWithOddColumns(int periods) {
    std::vector<DrawRecord> draws = test::HistoryBuilder().addRandom(periods, 9).records();
    // Column 5 cycles through -3 to 3, and column 11 through 0, 1e9 and 2e9.
    for (std::size_t row = 0; row < draws.size(); ++row) {
        draws[row].values[5] = static_cast<std::int32_t>(row % 7) - 3;              // L1B: negative values
        draws[row].values[11] = static_cast<std::int32_t>(row % 3) * 1'000'000'000; // L2C: beyond 16 bits
    }
    return HistorySnapshot::build(draws);
}

// The fast integer path against the evaluator, for thousands of random candidates of every
// shape: negative, zero, small and large constants, sums beyond 16 bits (the 2-power columns),
// values beyond 32 bits, odd columns, every position, both senses and several windows.
TEST(CandidateScoring, TheFastPathScoresAsTheGeneralEvaluator) {
    const HistoryHandle histories[] = {HistorySnapshot::build(test::HistoryBuilder().addRandom(1000, 3).records()),
                                       HistorySnapshot::build(test::HistoryBuilder().addRandom(250, 4).records()),
                                       historyWithOddColumns(700)};
    const StatisticsOptions windows[] = {{300, false, true}, {300, false, false}, {0, false, true}, {100, true, true}};
    // Includes small values near 15, the modulus of the marking, and values close to the 32-bit
    // limits, whose sums overflow 32 bits.
    const int constants[] = {-40, 0, 7, 30000, -30000, 1, -14, -15, 2147483000, -2147483000};
    // A fixed seed makes every candidate, and so any failure, reproducible.
    std::mt19937 rng(17);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    int compared = 0;
    for (const HistoryHandle& history : histories) {
        for (const StatisticsOptions& window : windows) {
            for (int position = 1; position <= 5; ++position) {
                for (const bool kill : {true, false}) {
                    CandidateScorer scorer(*history, {position, kill}, window);
                    for (int n = 0; n < 60; ++n) {
                        Candidate c;
                        const int operands = 1 + pick(24);
                        for (int k = 0; k < operands; ++k) {
                            // One operand in three a 2-power column (letter I), whose sums pass 16 bits.
                            const int letterI = 40 + pick(5);
                            c.operands.push_back(static_cast<std::uint8_t>(pick(3) == 0 ? letterI : pick(88)));
                        }
                        // Half the constants are 0 to 14, the other half come from the edge values
                        // above.
                        c.constant = pick(2) == 0 ? pick(15) : constants[pick(std::size(constants))];
                        ASSERT_EQ(scorer.score(c), plainScore(history, c, {position, kill}, window))
                            << codeText(c) << " position " << position << (kill ? " kill" : " keep") << " window "
                            << window.window << " over " << history->periodCount();
                        ++compared;
                    }
                }
            }
        }
    }
    // 3 histories × 4 windows × 5 positions × 2 senses × 60 candidates = 7200 comparisons.
    EXPECT_EQ(compared, 7200);
}

} // namespace
} // namespace kestrel

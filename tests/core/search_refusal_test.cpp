/*
 * Tests the checks that refuse a search before it runs, each returning no value or the text to
 * show. windowRefusal refuses a history left too short after the hold-out. boundsRefusal refuses
 * bounds no score can meet within a window of the given length. searchRefusal applies both to a
 * SearchSpec, and schemeRefusal applies them to each scheme position that has a target. The tests
 * also score thousands of candidates to show that refused bounds accept none of them and that the
 * exact statistics of a real score are never refused.
 */
#include "core/search/search_refusal.h"
#include "support/history_builder.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

constexpr StatisticsOptions kStatistics = {300, false, true};
// Bounds that admit any score: rate 0 to 100, and each run from 0 up to 32768.
constexpr SearchBounds kOpen = {0, 100, 0, 32768, 0, 32768, 0, 32768, 0, 32768};

// Copies kOpen and overrides the listed slots; index i is the slot number and value is its new
// limit.
SearchBounds openWith(std::initializer_list<std::pair<std::size_t, float>> limits) {
    SearchBounds bounds = kOpen;
    for (const auto& [i, value] : limits)
        bounds[i] = value;
    return bounds;
}

// The oldest period never counts, so p periods leave a window of p - 1 - holdout. Two periods are
// needed in that window: {120, 117} leaves 2 and passes, while {120, 118} leaves 1. The text names
// the hold-out only when the history would be long enough without it.
TEST(SearchRefusal, AWindowOfFewerThanTwoPeriodsAfterTheHoldOutIsRefused) {
    const struct {
        int periods;
        int holdout;
        std::optional<std::string> refusal;
    } cases[] = {
        {0, 0, "开奖历史不足，无法搜索公式"},
        {1, 0, "开奖历史不足，无法搜索公式"},
        {2, 0, "开奖历史不足，无法搜索公式"}, // the oldest period never counts: a window of one
        {3, 0, std::nullopt},
        {2, 5, "开奖历史不足，无法搜索公式"}, // too few even without the hold-out
        {120, 118, "开奖历史不足，无法搜索公式（保留最近118期验证后只剩1期可检索）"},
        {120, 120, "开奖历史不足，无法搜索公式（保留最近120期验证后只剩0期可检索）"},
        {120, 117, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowRefusal(kStatistics, c.holdout, c.periods), c.refusal) << c.periods << " " << c.holdout;
        SearchSpec spec;
        spec.bounds = kOpen;
        spec.statistics = kStatistics;
        spec.holdout = c.holdout;
        // With kOpen bounds only the window can cause a refusal, so searchRefusal must agree with
        // windowRefusal.
        EXPECT_EQ(searchRefusal(spec, c.periods), c.refusal) << c.periods << " " << c.holdout;
    }
}

// Bounds no formula can meet in a window of 40 periods, each with what is said of it.
const struct Unreachable {
    // The slots pair up as lower and upper limits: 0/1 for rate, 2/3 for longest wrong, 4/5 for
    // longest right, 6/7 for last wrong and 8/9 for last right.
    SearchBounds bounds;
    const char* refusal;
} kUnreachable[] = {
    {openWith({{0, 100}, {1, 0}}), "正确率的下限高于上限"},
    {openWith({{2, 5}, {3, 4}}), "最大连错的下限高于上限"},
    {openWith({{8, 3}, {9, 2.5f}}), "最后连对的下限高于上限"},
    {openWith({{0, 100.5f}, {1, 200}}), "正确率的下限高于100"},
    {openWith({{2, -5}, {3, -1}}), "最大连错的上限小于0"},
    {openWith({{4, 41}}), "最大连对的下限为41，而检索的窗口只有40期，没有公式能达到"},
    {openWith({{6, 40.5f}}), "最后连错的下限为40.5，而检索的窗口只有40期，没有公式能达到"},
    {openWith({{8, 10}, {5, 9}}), "最后连对的下限高于最大连对的上限"},
    {openWith({{6, 1}, {8, 1}}), "最后连错和最后连对的下限不能都大于0：最后一期不是错就是对"},
};

TEST(SearchRefusal, BoundsNoFormulaCanMeetAreRefusedAndTheyIndeedAcceptNothing) {
    for (const Unreachable& c : kUnreachable)
        EXPECT_EQ(boundsRefusal(c.bounds, 40), c.refusal);

    // Over a history whose window holds 40 periods, thousands of candidates meet none of them.
    const HistoryHandle history = HistorySnapshot::build(test::HistoryBuilder().addRandom(41, 3).records());
    // 41 periods without their oldest leave 40, the window the kUnreachable texts name.
    ASSERT_EQ(searchWindow(history->periodCount(), kStatistics).window.count, 40);
    for (const bool kill : {true, false}) {
        CandidateScorer scorer(*history, {1, kill}, kStatistics);
        for (std::uint64_t k = 0; k < 2000; ++k) {
            const FormulaScore score = scorer.score(makeCandidate({3, std::nullopt}, 9, k));
            for (const Unreachable& c : kUnreachable)
                ASSERT_FALSE(withinBounds(score, c.bounds)) << c.refusal;
        }
    }
}

TEST(SearchRefusal, BoundsThatARealFormulaMeetsExactlyAreNeverRefused) {
    // The limits at a hair from a score, or exactly on a run that spans the whole window.
    EXPECT_EQ(boundsRefusal(defaultBounds(true), 301), std::nullopt);
    EXPECT_EQ(boundsRefusal(defaultBounds(false), 301), std::nullopt);
    EXPECT_EQ(boundsRefusal(openWith({{0, 100}, {4, 40}, {8, 40}}), 40), std::nullopt);
    // The lower limit lies above the upper by less than the ten-thousandth withinBounds tolerates,
    // so a rate of exactly 93.8 still meets both.
    EXPECT_EQ(boundsRefusal(openWith({{0, 93.80005f}, {1, 93.8f}}), 40), std::nullopt) << "within the slack";

    const HistoryHandle history = HistorySnapshot::build(test::HistoryBuilder().addRandom(80, 4).records());
    const int periods = searchWindow(history->periodCount(), kStatistics).window.count;
    for (const bool kill : {true, false}) {
        CandidateScorer scorer(*history, {2, kill}, kStatistics);
        for (std::uint64_t k = 0; k < 300; ++k) {
            const FormulaScore s = scorer.score(makeCandidate({4, std::nullopt}, 5, k));
            const float runs[] = {static_cast<float>(s.longestWrong), static_cast<float>(s.longestRight),
                                  static_cast<float>(s.lastWrong), static_cast<float>(s.lastRight)};
            // Each lower and upper limit equals the score's own value, the tightest bounds that
            // score meets.
            const SearchBounds exact = {s.rate,  s.rate,  runs[0], runs[0], runs[1],
                                        runs[1], runs[2], runs[2], runs[3], runs[3]};
            ASSERT_TRUE(withinBounds(s, exact));
            ASSERT_EQ(boundsRefusal(exact, periods), std::nullopt) << k;
        }
    }
}

TEST(SearchRefusal, ASchemeRunIsCheckedAtThePositionsWithFormulasToFind) {
    SchemeSpec spec;
    spec.statistics = kStatistics;
    spec.bounds.fill(kOpen);
    // Index 2 of bounds belongs to position 3.
    spec.bounds[2] = openWith({{0, 100}, {1, 0}}); // position 3, never met
    EXPECT_EQ(schemeRefusal(spec, 0), std::nullopt) << "nothing to find: nothing runs";
    spec.targets[1] = 5;
    // Position 2 now has a target, so the window check runs for it, and 0 periods are refused.
    EXPECT_EQ(schemeRefusal(spec, 0), "开奖历史不足，无法搜索公式");
    EXPECT_EQ(schemeRefusal(spec, 100), std::nullopt) << "position 3 has nothing to find";
    spec.targets[2] = 1;
    // Once position 3 has a target, its impossible bounds are refused, and the text is prefixed
    // with the position.
    EXPECT_EQ(schemeRefusal(spec, 100), "第三类：正确率的下限高于上限");
}

} // namespace
} // namespace kestrel

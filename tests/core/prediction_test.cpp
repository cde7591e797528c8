/*
 * Tests predict, parseSortKeys and the error-value analysis. The PredictionTest fixture builds
 * random draws and their snapshot. run() sets request.upto to the number of positions in the book
 * and calls predict. For each position, predict tallies the selected formulas' strikes and records
 * which formulas it visited and which it counted. Under BestWalk, a position stops once 15 minus
 * the keep quota numbers are struck, and the numbers left count as struck at the next position.
 * analyseErrorValues then ranks each position's numbers by tally, marks the kept ones, and builds
 * a summary.
 */
#include "core/analysis/error_values.h"
#include "core/analysis/prediction.h"
#include "core/evaluate/statistics.h"
#include "support/history_builder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

// A formula whose value is the same at every period: "5" strikes (or keeps) number 5.
FormulaRecord constant(const std::string& code, bool kill, int idx) {
    // idx is stored as given, and code fills both text fields.
    return {0, idx, code, code, kill, std::nullopt};
}

class PredictionTest : public ::testing::Test {
protected:
    PredictionTest() {
        // history_ stays alongside the snapshot so a test can append draws and rebuild snapshot_.
        history_.addRandom(60, 3);
        snapshot_ = HistorySnapshot::build(history_.records());
    }

    Prediction run(std::vector<PositionBook> book, PredictionRequest request) {
        request.upto = static_cast<int>(book.size());
        // A failed Parsed is reported with its error and turned into an empty Prediction, so the
        // remaining checks still run.
        Parsed<Prediction> p = predict(history_.records(), snapshot_, book, request, window_);
        EXPECT_TRUE(p) << p.error;
        return p ? *p.value : Prediction{};
    }

    test::HistoryBuilder history_;
    HistoryHandle snapshot_;
    StatisticsOptions window_{300, true, true};
};

TEST_F(PredictionTest, SelectedFormulasStrikeByKillAndKeepAndOnlyDrawableNumbersCount) {
    struct Case {
        const char* what;
        std::vector<FormulaRecord> formulas;
        std::vector<bool> selected;
        std::array<int, 16> total; // index 1..15
        std::array<int, 16> kill;
        std::array<int, 16> keep;
        std::size_t counted;
    };
    // Arrays are indexed by number with slot 0 unused; allButSeven is 1 at every drawable number
    // except 7.
    const std::array<int, 16> none{};
    std::array<int, 16> allButSeven{};
    allButSeven.fill(1);
    allButSeven[0] = 0;
    allButSeven[7] = 0;
    std::array<int, 16> threeTwiceFiveOnce{};
    threeTwiceFiveOnce[3] = 2;
    threeTwiceFiveOnce[5] = 1;
    // An empty `selected` selects every formula, as "keep 7" shows. In the last case, 18 strikes
    // 3, so 3 is killed twice and three formulas count; 9 is unselected.
    const Case cases[] = {
        {"nothing selected", {constant("3", true, 1), constant("7", false, 2)}, {false, false}, none, none, none, 0},
        {"kill 0 and -20 strike nothing", {constant("0", true, 1), constant("-20", true, 2)}, {}, none, none, none, 0},
        {"a keep without a value", {constant("1/0", false, 1)}, {}, none, none, none, 0},
        {"keep 7", {constant("7", false, 1)}, {}, allButSeven, none, allButSeven, 1},
        {"kills by number",
         {constant("3", true, 1), constant("18", true, 2), constant("5", true, 3), constant("9", true, 4)},
         {true, true, true, false},
         threeTwiceFiveOnce,
         threeTwiceFiveOnce,
         none,
         3},
    };
    for (const Case& c : cases) {
        // A default request gives quota 1 and shows details.
        const Prediction p = run({{c.formulas, c.selected}}, {});
        ASSERT_EQ(p.tallies.size(), 1u) << c.what;
        EXPECT_EQ(p.tallies[0].total, c.total) << c.what;
        EXPECT_EQ(p.tallies[0].kill, c.kill) << c.what;
        EXPECT_EQ(p.tallies[0].keep, c.keep) << c.what;
        EXPECT_EQ(p.counted.size(), c.counted) << c.what;
        EXPECT_EQ(p.visits[0].size(), c.formulas.size()) << c.what << ": every formula is visited";
        EXPECT_EQ(p.quota, 1);
        EXPECT_TRUE(p.detailsShown);
    }
}

TEST_F(PredictionTest, TheWalkStopsAtTheQuotaAndCarriesTheNumbersLeftToLaterPositions) {
    std::vector<FormulaRecord> everyNumber;
    for (int n = 1; n <= 15; ++n)
        everyNumber.push_back(constant(std::to_string(n), true, n));
    PredictionRequest request;
    request.method = PredictionMethod::BestWalk;

    // K = 3: position 1 strikes 12 numbers and leaves 3, which then count as struck at
    // position 2, so that the walk there stops once 9 more are struck.
    request.keepQuota = 3;
    // Two positions, each holding all fifteen single-number kills; at position 1 the walk visits
    // twelve of them.
    Prediction p = run({{everyNumber, {}}, {everyNumber, {}}}, request);
    EXPECT_EQ(p.visits[0].size(), 12u);
    std::vector<int> left;
    for (int n = 1; n <= 15; ++n)
        if (p.tallies[0].total[n] == 0)
            left.push_back(n);
    ASSERT_EQ(left.size(), 3u);
    int struckBeyond = 0;
    for (int n = 1; n <= 15; ++n)
        if (p.tallies[1].total[n] > 0 && std::find(left.begin(), left.end(), n) == left.end())
            ++struckBeyond;
    EXPECT_EQ(struckBeyond, 9);
    // p.counted spans both positions. At position 2, the three numbers left from position 1
    // already count, so 9 more reach 12.
    EXPECT_EQ(p.visits[1].size(), p.counted.size() - 12) << "the walk stops at the formula that reaches 12";
    EXPECT_EQ(p.quota, 3);
    // Under BestWalk with quota 3, details are not shown, unlike the default request.
    EXPECT_FALSE(p.detailsShown);

    // K = 1: one keep formula strikes 14 numbers and ends the walk by itself; an unselected
    // formula may be visited but counts nothing.
    request.keepQuota = 1;
    // The keep of 4 strikes the 14 other numbers, which reaches 15 - 1 at once.
    p = run({{{constant("3", true, 1), constant("4", false, 2)}, {false, true}}}, request);
    EXPECT_EQ(p.counted.size(), 1u);
    EXPECT_EQ(p.tallies[0].total[3], 1) << "the keep formula strikes 3 too";
    EXPECT_EQ(p.tallies[0].total[4], 0);
    EXPECT_EQ(p.tallies[0].kill[3], 0) << "the unselected kill formula counts nothing";
}

TEST_F(PredictionTest, AVerificationAtAPastPeriodIgnoresEveryLaterDraw) {
    const std::vector<FormulaRecord> formulas = {{0, 1, "L1A+L2A", "L1A+L2A", true, std::nullopt},
                                                 {0, 2, "L3A*2", "L3A*2", false, std::nullopt},
                                                 {0, 3, "L5A+L1B", "L5A+L1B", true, std::nullopt},
                                                 {0, 4, "L2L+7", "L2L+7", true, std::nullopt}};
    PredictionRequest request;
    // Verifying at period 40's draw means predict must use only draws up to that period.
    request.period = history_.records()[40].period;
    request.method = PredictionMethod::BestWalk;
    request.keepQuota = 10;
    const Prediction before = run({{formulas, {}}}, request);

    // 25 more draws from a different seed are appended; the tallies and visit lists must stay the
    // same.
    history_.addRandom(25, 99); // later draws, different from those before
    snapshot_ = HistorySnapshot::build(history_.records());
    const Prediction after = run({{formulas, {}}}, request);
    EXPECT_EQ(after.fromPeriod, request.period);
    EXPECT_EQ(after.tallies[0].total, before.tallies[0].total);
    EXPECT_EQ(after.visits, before.visits);

    // A period missing from the history gives kUnknownPeriodMessage; no history at all gives
    // kNoHistoryMessage.
    request.period = 1999001;
    EXPECT_EQ(predict(history_.records(), snapshot_, std::vector<PositionBook>{{formulas, {}}}, request, window_).error,
              kUnknownPeriodMessage);
    EXPECT_EQ(predict({}, nullptr, std::vector<PositionBook>{{formulas, {}}}, request, window_).error,
              kNoHistoryMessage);
}

TEST(SortKeys, ReadFromColumnNamesWithTheirDirections) {
    // Keys are comma-separated column names, each with an optional DESC. Without DESC a key is
    // ascending, as the last key shows.
    const auto keys = parseSortKeys("sglGsRate DESC,intGsTrueLst DESC,intGsErrCon");
    ASSERT_TRUE(keys) << keys.error;
    EXPECT_EQ(*keys, (std::vector<SortKey>{{ListStatistic::Rate, true},
                                           {ListStatistic::LastRight, true},
                                           {ListStatistic::LongestWrong, false}}));
    // Rejected inputs: empty text, an unknown direction word, an unknown name, and four repeats of
    // one name.
    for (const char* bad : {"", "sglGsRate UP", "nothing", "sglGsRate,sglGsRate,sglGsRate,sglGsRate"})
        EXPECT_FALSE(parseSortKeys(bad)) << bad;
}

// A prediction with the given total tallies per position (kill = total, keep = 0).
Prediction withTotals(const std::vector<std::array<int, 16>>& totals, int quota) {
    // kill is set equal to total and keep stays 0, so every stroke reads as a kill.
    Prediction p;
    p.quota = quota;
    for (const auto& total : totals) {
        Tally t;
        t.total = total;
        t.kill = total;
        p.tallies.push_back(t);
    }
    return p;
}

std::vector<int> keptNumbers(const ErrorValueTab& tab) {
    std::vector<int> kept;
    for (const RankedNumber& n : tab.ranked)
        if (n.kept)
            kept.push_back(n.number);
    return kept;
}

TEST(ErrorValues, RankingQuotaMarkingAndSummary) {
    // All tallies 0: every number kept-able, ranked by number, one error value shared by all.
    ErrorValues v = analyseErrorValues(withTotals({{}}, 1));
    ASSERT_EQ(v.tabs.size(), 1u);
    EXPECT_EQ(v.tabs[0].ranked.front().number, 1);
    for (const RankedNumber& n : v.tabs[0].ranked)
        EXPECT_FALSE(n.struck());
    ASSERT_EQ(v.tabs[0].counts.size(), 1u);
    EXPECT_EQ(v.tabs[0].counts[0].errorValue, 0);
    EXPECT_EQ(v.tabs[0].counts[0].count, 15);
    EXPECT_EQ(v.tabs[0].counts[0].numbers, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    EXPECT_EQ(v.summary, "1 ");

    // Q = 1 at two positions where 4 has the smallest error value at both: kept at the first,
    // greyed at the second, where the next number in rank order takes its place.
    std::array<int, 16> fourLowest{};
    fourLowest.fill(5);
    fourLowest[4] = 1;
    fourLowest[9] = 2;
    // 4 is at 1, 9 at 2 and the rest at 5, giving three distinct error values. Tab 0 keeps 4. Tab
    // 1 greys 4, already kept, and keeps the next in rank, 9.
    v = analyseErrorValues(withTotals({fourLowest, fourLowest}, 1));
    EXPECT_EQ(keptNumbers(v.tabs[0]), std::vector<int>{4});
    EXPECT_EQ(keptNumbers(v.tabs[1]), std::vector<int>{9});
    EXPECT_TRUE(v.tabs[1].ranked[0].greyed);
    EXPECT_EQ(v.tabs[1].ranked[0].number, 4);
    EXPECT_EQ(v.summary, "4 9 ");
    // The count rows go by ascending error value, so the third row is value 5 with the 13
    // remaining numbers.
    EXPECT_EQ(v.tabs[0].counts.size(), 3u);
    EXPECT_EQ(v.tabs[0].counts[2].numbers, "1 2 3 5 6 7 8 10 11 12 13 14 15");

    // Q = 3: three kept, only the first enters the summary.
    v = analyseErrorValues(withTotals({fourLowest}, 3));
    // Q = 3 keeps 4, 9 and then 1, the lowest number among the 5s.
    EXPECT_EQ(keptNumbers(v.tabs[0]), (std::vector<int>{4, 9, 1}));
    EXPECT_EQ(v.summary, "4 ");

    // A re-sort orders by the column, ties by number, and keeps the marks.
    const std::vector<RankedNumber> byTotal = sortedBy(v.tabs[0], 2, true);
    EXPECT_EQ(byTotal.front().number, 1);
    EXPECT_EQ(byTotal.back().number, 4);
    EXPECT_TRUE(byTotal.back().kept);
    EXPECT_EQ(sortedBy(v.tabs[0], 1, true).front().number, 15);
}

} // namespace
} // namespace kestrel

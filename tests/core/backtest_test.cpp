/*
 * Checks runBacktest against predict and the call tables. Each backtest row must equal a
 * prediction made at that row's period, scored on the next draw. Tallies built from tabulateCalls
 * must match the prediction's tallies, and appending later draws must leave earlier rows
 * unchanged. On random draws the hit rates stay within a few standard errors of chance, while one
 * formula that really predicts lifts them far above it. Histories and periods that cannot be
 * compared are refused with fixed messages.
 */
#include "core/analysis/backtest.h"
#include "core/analysis/backtest_summary.h"
#include "core/analysis/call_table.h"
#include "core/analysis/error_values.h"
#include "core/evaluate/statistics.h"
#include "core/history/demo_history.h"
#include "support/history_builder.h"
#include "support/random_formula.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace kestrel {
namespace {

// Formulas of every shape: mixed expressions (no value at some periods), column sums, a
// constant, one that does not compile; every fourth a keep formula unless killsOnly.
std::vector<FormulaRecord> formulaMix(unsigned seed, int count, bool killsOnly = false) {
    test::RandomFormulaGenerator generator(seed);
    std::vector<FormulaRecord> formulas;
    for (int k = 1; k <= count; ++k) {
        // Every third formula is a generated expression; the others are column sums of 1 to 4
        // columns, chosen by k % 4.
        std::string text = k % 3 == 0 ? generator.next(3).text : generator.columnSum(1 + k % 4).text;
        if (k == 4)
            text = "7";
        if (k == 5)
            text = "L1A+";
        // The fifth field marks a kill formula. When killsOnly is false, formula 4 is both the
        // constant and a keep formula.
        formulas.push_back({0, k, text, text, killsOnly || k % 4 != 0, std::nullopt});
    }
    return formulas;
}

// Position p draws its formulas with seed p, so the positions differ. Only position 1 gets a
// selection vector, and it leaves out indices 2, 7, 12 and so on; the other positions keep an
// empty one.
std::vector<PositionBook> mixedBook(int positions, int formulas, bool killsOnly = false) {
    std::vector<PositionBook> book;
    for (int p = 1; p <= positions; ++p) {
        book.push_back({formulaMix(static_cast<unsigned>(p), formulas, killsOnly), {}});
        if (p == 1)
            for (int k = 0; k < formulas; ++k)
                book.back().selected.push_back(k % 5 != 2);
    }
    return book;
}

struct Variant {
    const char* what;
    PredictionRequest request;
    StatisticsOptions window;
};

// The four variants pair the default selected method and the BestWalk method with different
// quotas, ranking keys and statistics windows, as their descriptions name.
std::vector<Variant> variants() {
    PredictionRequest selected;
    PredictionRequest walk;
    walk.method = PredictionMethod::BestWalk;
    walk.keepQuota = 2;
    PredictionRequest walkByRuns = walk;
    walkByRuns.keepQuota = 0;
    walkByRuns.keys = {
        {ListStatistic::LongestWrong, false}, {ListStatistic::LastWrong, false}, {ListStatistic::Rate, true}};
    return {{"selected, weighted 30", selected, {30, true, true}},
            {"walk K=2, weighted 30", walk, {30, true, true}},
            {"walk K=2, all periods unweighted", walk, {0, false, false}},
            {"walk K=0 by runs, 20 and the current", walkByRuns, {20, false, true}}};
}

// Setting upto to the book's size has every position predicted. upTo names the period of the last
// calculation; without it, the last row's drawn period is the last draw, as the refusal test
// shows.
Parsed<Backtest> backtest(const std::vector<DrawRecord>& history, std::span<const PositionBook> book,
                          PredictionRequest request, const StatisticsOptions& window, int periods,
                          std::optional<std::int32_t> upTo = std::nullopt) {
    BacktestRequest r{request, periods};
    r.prediction.upto = static_cast<int>(book.size());
    r.prediction.period = upTo;
    return runBacktest(history, HistorySnapshot::build(history), book, r, window);
}

TEST(Backtest, EachPeriodCountsAsTheCalculationFromThatPeriod) {
    const std::vector<DrawRecord> history = test::HistoryBuilder().addRandom(90, 5).records();
    const HistoryHandle columns = HistorySnapshot::build(history);
    const std::vector<PositionBook> book = mixedBook(3, 24);
    for (const Variant& v : variants()) {
        // Fifty periods ending at index 80 start at index 31. Three positions per period give 150
        // rows, period by period, with positions 1, 2, 3 in order inside each period.
        const Parsed<Backtest> run = backtest(history, book, v.request, v.window, 50, history[80].period);
        ASSERT_TRUE(run) << run.error;
        ASSERT_EQ(run.value->rows.size(), 150u) << v.what;
        EXPECT_EQ(run.value->rows.front().period, history[31].period) << v.what;
        for (std::size_t i = 0; i < run.value->rows.size(); i += 3) {
            PredictionRequest request = v.request;
            request.upto = 3;
            // The same request is replayed with only the period moved to the row's calculation
            // period.
            request.period = run.value->rows[i].period;
            const Parsed<Prediction> prediction = predict(history, columns, book, request, v.window);
            ASSERT_TRUE(prediction) << prediction.error;
            const ErrorValues values = analyseErrorValues(*prediction);
            // t is the history index of this group's calculation period: 31 for rows 0 to 2, 32
            // for rows 3 to 5, and so on.
            const std::size_t t = 31 + i / 3;
            for (std::size_t p = 0; p < 3; ++p) {
                const BacktestRow& row = run.value->rows[i + p];
                std::uint16_t struck = 0;
                std::uint16_t kept = 0;
                // The struck and kept masks are rebuilt from the ranked numbers, in the same bit
                // layout as a row's.
                for (const RankedNumber& n : values.tabs[p].ranked) {
                    struck |= n.struck() ? 1u << n.number : 0u;
                    kept |= n.kept ? 1u << n.number : 0u;
                }
                const std::string where = std::string(v.what) + ", period " + std::to_string(row.period);
                EXPECT_EQ(row.position, static_cast<int>(p + 1)) << where;
                EXPECT_EQ(row.struck, struck) << where << " position " << p + 1;
                EXPECT_EQ(row.kept, kept) << where << " position " << p + 1;
                // Each row is scored on the draw right after its calculation period.
                EXPECT_EQ(row.drawnPeriod, history[t + 1].period) << where;
                EXPECT_EQ(row.drawn, history[t + 1].number(static_cast<int>(p + 1))) << where;
            }
        }
    }
}

TEST(Backtest, TheCallsOfATargetGiveTheCalculationsTalliesThere) {
    const std::vector<DrawRecord> history = test::HistoryBuilder().addRandom(70, 8).records();
    const HistoryHandle columns = HistorySnapshot::build(history);
    const std::vector<FormulaRecord> formulas = formulaMix(9, 30);
    const std::vector<PositionBook> book = {{formulas, {}}};
    for (const Variant& v : variants()) {
        // The table covers target rows 0 to 68 of the 70 draws. Every fourth row is then checked
        // against a full prediction at that row's period.
        CallTable table(TargetRows{0, 68}, formulas.size());
        tabulateCalls(columns, formulas, 0, formulas.size(), 1, v.window, true, table);
        for (int row = 0; row <= 68; row += 4) {
            PredictionRequest request = v.request;
            request.period = history[static_cast<std::size_t>(row)].period;
            const Parsed<Prediction> prediction = predict(history, columns, book, request, v.window);
            ASSERT_TRUE(prediction);
            StrikeCounter counter(request);
            // A StrikeCounter given the table's row for the target must give the same totals that
            // predict() reports for position 1.
            const Tally tally = counter.count(book[0], table.at(row)).tally;
            const std::string where = std::string(v.what) + ", row " + std::to_string(row);
            EXPECT_EQ(tally.total, prediction.value->tallies[0].total) << where;
            EXPECT_EQ(tally.kill, prediction.value->tallies[0].kill) << where;
            EXPECT_EQ(tally.keep, prediction.value->tallies[0].keep) << where;
        }
    }
}

TEST(Backtest, LaterDrawsChangeNothing) {
    test::HistoryBuilder builder;
    builder.addRandom(60, 2);
    const std::vector<PositionBook> book = mixedBook(2, 18);
    const std::int32_t upTo = builder.records()[50].period;
    for (const Variant& v : variants()) {
        const Parsed<Backtest> before = backtest(builder.records(), book, v.request, v.window, 30, upTo);
        // The copy keeps the original builder intact, so both histories share the first 60 draws
        // and only the longer one gains 40 more.
        test::HistoryBuilder longer = builder;
        longer.addRandom(40, 77);
        const Parsed<Backtest> after = backtest(longer.records(), book, v.request, v.window, 30, upTo);
        ASSERT_TRUE(before && after) << v.what;
        ASSERT_EQ(before.value->rows.size(), after.value->rows.size()) << v.what;
        for (std::size_t i = 0; i < before.value->rows.size(); ++i) {
            EXPECT_EQ(before.value->rows[i].struck, after.value->rows[i].struck) << v.what << " " << i;
            EXPECT_EQ(before.value->rows[i].kept, after.value->rows[i].kept) << v.what << " " << i;
            EXPECT_EQ(before.value->rows[i].drawn, after.value->rows[i].drawn) << v.what << " " << i;
        }
    }
}

// Hits against their expectation in standard errors of the Poisson-binomial count.
double zScore(const Backtest& run, int position, bool kill) {
    // The variance of the Poisson-binomial hit count is the sum of c(1 - c) over this position's
    // rows.
    double variance = 0;
    for (const BacktestRow& row : run.rows)
        if (row.position == position) {
            const double c = kill ? killChance(row) : keepChance(row);
            variance += c * (1 - c);
        }
    const std::vector<PositionSummary> summary = summarise(run);
    // Summaries are indexed by position - 1.
    const HitRate& rate = kill ? summary[static_cast<std::size_t>(position - 1)].kill
                               : summary[static_cast<std::size_t>(position - 1)].keep;
    // Calls that chance cannot miss (all 15 struck, none kept) have no spread at all.
    return variance == 0 ? rate.hits - rate.expected : (rate.hits - rate.expected) / std::sqrt(variance);
}

TEST(Backtest, OnRandomDrawsTheHitRatesStayNearChance) {
    // Kill formulas only: a keep formula strikes 14 numbers, and with two every number is struck.
    const std::vector<DrawRecord> history = buildDemoHistory(3000, 4, {2024, 6, 30});
    const std::vector<PositionBook> book = mixedBook(5, 12, true);
    for (const Variant& v : variants()) {
        // With 600 periods per position on random demo draws, each position's kill and keep counts
        // must stay within 4.5 standard errors of their expectation.
        const Parsed<Backtest> run = backtest(history, book, v.request, v.window, 600);
        ASSERT_TRUE(run) << run.error;
        for (int p = 1; p <= 5; ++p) {
            EXPECT_LT(std::abs(zScore(*run.value, p, true)), 4.5) << v.what << " position " << p;
            EXPECT_LT(std::abs(zScore(*run.value, p, false)), 4.5) << v.what << " position " << p;
        }
    }
}

// Draws whose first number is, three times in five, the one "L1A+L2A" of the draw before
// predicts: a keep formula that sees it, among formulas that see nothing.
std::vector<DrawRecord> plantedHistory(int count) {
    // A fixed seed keeps the planted history the same on every run.
    std::mt19937 rng(21);
    test::HistoryBuilder builder;
    builder.addRandom(1, 1);
    std::bernoulli_distribution planted(0.6);
    for (int i = 1; i < count; ++i) {
        const DrawRecord& last = builder.records().back();
        // The draw takes the first five numbers of a shuffle of 1..15, so its numbers are
        // distinct.
        std::vector<int> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        std::shuffle(pool.begin(), pool.end(), rng);
        if (planted(rng)) {
            // This maps the sum into 1..15: for 9 and 8, (17 - 1) % 15 + 1 = 2.
            const int wanted = (last.number(1) + last.number(2) - 1) % 15 + 1;
            // Swapping the wanted number into the first slot makes it the first drawn number. That
            // happens in 60% of draws, and otherwise only by the shuffle.
            std::iter_swap(pool.begin(), std::find(pool.begin(), pool.end(), wanted));
        }
        builder.add({pool[0], pool[1], pool[2], pool[3], pool[4]});
    }
    return builder.records();
}

TEST(Backtest, AFormulaThatTrulyPredictsLiftsTheRatesClearOfChance) {
    const std::vector<DrawRecord> history = plantedHistory(700);
    // Formula 1 is the keep formula that matches the planted rule; the three column sums added
    // next are kill formulas.
    std::vector<FormulaRecord> formulas = {{0, 1, "L1A+L2A", "L1A+L2A", false, std::nullopt}};
    test::RandomFormulaGenerator generator(6);
    for (int k = 2; k <= 4; ++k) {
        const std::string sum = generator.columnSum(2).text;
        formulas.push_back({0, k, sum, sum, true, std::nullopt});
    }
    const std::vector<PositionBook> book = {{formulas, {}}};
    PredictionRequest walk;
    walk.method = PredictionMethod::BestWalk;
    for (const PredictionRequest& request : {PredictionRequest{}, walk}) {
        // A window of 300 and 300 periods gives enough rows for the lift to clear 0.3 with a
        // p-value below 1e-12, both under the selected method and under BestWalk.
        const Parsed<Backtest> run = backtest(history, book, request, {300, true, true}, 300);
        ASSERT_TRUE(run) << run.error;
        const PositionSummary summary = summarise(*run.value)[0];
        EXPECT_GT(summary.keep.lift(), 0.3) << summary.keep.rate() << " against " << summary.keep.chance();
        EXPECT_LT(summary.keep.pValue, 1e-12);
        EXPECT_GT(summary.kill.lift(), 0.3) << summary.kill.rate() << " against " << summary.kill.chance();
        EXPECT_LT(summary.kill.pValue, 1e-12);
    }
}

TEST(Backtest, RefusesWhatItCannotCompare) {
    const std::vector<DrawRecord> history = test::HistoryBuilder().addRandom(5, 1).records();
    const std::vector<PositionBook> book = mixedBook(1, 3);
    struct Case {
        std::vector<DrawRecord> history;
        std::optional<std::int32_t> upTo;
        const char* message;
    };
    // The cases are an empty history, a single draw, a last calculation at the final draw with
    // nothing after it, and a period that is not in the history.
    const Case cases[] = {
        {{}, std::nullopt, kNoHistoryMessage},
        {{history[0]}, std::nullopt, kTooShortMessage},
        {history, history[4].period, kNothingFollowsMessage},
        {history, 1999001, kUnknownPeriodMessage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backtest(c.history, book, {}, {}, 10, c.upTo).error, c.message);

    // Fewer periods than asked for: from the first one on.
    const Parsed<Backtest> all = backtest(history, book, {}, {}, 100);
    ASSERT_TRUE(all);
    // Five draws allow four calculations: from the first draw, scored on the second, to the
    // fourth, scored on the fifth.
    ASSERT_EQ(all.value->rows.size(), 4u);
    EXPECT_EQ(all.value->rows.front().period, history[0].period);
    EXPECT_EQ(all.value->rows.back().drawnPeriod, history[4].period);
}

} // namespace
} // namespace kestrel

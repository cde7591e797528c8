/*
 * Tests the per-period tallies of kill and keep formulas. It covers CoverTally's covering rule,
 * the order rankTallies produces, and computePastPeriods. computePastPeriods is checked against
 * referenceRankings, which evaluates every selected formula at each period on its own.
 * CoverTally.count takes one formula's kill flag and number at a time, and tally() reads out the
 * totals. computePastPeriods does the same over the whole history in blocks, with or without a
 * WorkerPool, and reports progress once per block. Numbers outside 1..15, and formulas without a
 * whole value, change no count.
 */
#include "core/analysis/past_periods.h"
#include "core/evaluate/worker_pool.h"
#include "support/history_builder.h"
#include "support/random_formula.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace kestrel {
namespace {

using Counts = std::array<int, 16>; // index 1..15

// Counts with every number at value, those listed in `except` at their own value.
Counts counts(int value, std::initializer_list<std::pair<int, int>> except = {}) {
    // Value-initialised, so index 0, unused by the 1..15 numbering, stays 0.
    Counts c{};
    for (int n = 1; n <= 15; ++n)
        c[static_cast<std::size_t>(n)] = value;
    for (auto [n, v] : except)
        c[static_cast<std::size_t>(n)] = v;
    return c;
}

// A kill adds one to its number's total and kill, and covers that number. A keep adds one to every
// number's total and keep and covers them all. It then takes back its own number's stroke and
// leaves that number uncovered, unless something had covered it before. E.g. keep 5 then keep 9:
// after the first, 5 is at 0 and the rest at 1. 9 is now covered, so the second keep adds to all
// 15, giving 5 at 1 and the rest at 2.
TEST(CoverTally, KeepFormulasStrikeTheirOwnNumberOnceSomethingCoveredIt) {
    struct Strike {
        bool kill;
        int number;
    };
    struct Case {
        const char* what;
        std::vector<Strike> formulas;
        Counts total;
        Counts kill;
    };
    const Case cases[] = {
        {"keep 7 strikes the others", {{false, 7}}, counts(1, {{7, 0}}), counts(0)},
        {"kill 7 then keep 7: 7 was covered, so the keep strikes it too",
         {{true, 7}, {false, 7}},
         counts(1, {{7, 2}}),
         counts(0, {{7, 1}})},
        {"keep 7 then kill 7", {{false, 7}, {true, 7}}, counts(1), counts(0, {{7, 1}})},
        {"keep 5 then keep 9: the first keep covered 9, so the second strikes every number",
         {{false, 5}, {false, 9}},
         counts(2, {{5, 1}}),
         counts(0)},
        {"keep 5 twice: 5 stays uncovered", {{false, 5}, {false, 5}}, counts(2, {{5, 0}}), counts(0)},
        {"kills only add",
         {{true, 3}, {true, 3}, {true, 12}},
         counts(0, {{3, 2}, {12, 1}}),
         counts(0, {{3, 2}, {12, 1}})},
        {"numbers outside 1..15 count and cover nothing",
         {{true, 0}, {false, 16}, {true, -3}, {false, 4}},
         counts(1, {{4, 0}}),
         counts(0)},
    };
    for (const Case& c : cases) {
        CoverTally tally;
        for (const Strike& s : c.formulas)
            tally.count(s.kill, s.number);
        // keep is not listed per case. It is checked as total minus kill, which holds because
        // every stroke is either a kill or a keep.
        const Tally t = tally.tally();
        for (std::size_t n = 1; n <= 15; ++n) {
            EXPECT_EQ(t.total[n], c.total[n]) << c.what << ", number " << n;
            EXPECT_EQ(t.kill[n], c.kill[n]) << c.what << ", number " << n;
            EXPECT_EQ(t.keep[n], c.total[n] - c.kill[n]) << c.what << ", number " << n;
        }
    }
}

// Only total is set, so the ranking reads total alone. 9 has 0, then 2, 4 and 14 have 1 in number
// order, then the 2s from 3 upward, and 1 with 3 comes last.
TEST(RankTallies, FewestStrikesFirstTiesByAscendingNumber) {
    Tally tally;
    const Counts totals = counts(2, {{9, 0}, {4, 1}, {14, 1}, {1, 3}, {2, 1}});
    tally.total = totals;
    const Ranking ranking = rankTallies(tally);
    std::vector<int> order;
    for (const RankedTally& r : ranking)
        order.push_back(r.number);
    EXPECT_EQ(order, (std::vector<int>{9, 2, 4, 14, 3, 5, 6, 7, 8, 10, 11, 12, 13, 15, 1}));
    for (const RankedTally& r : ranking)
        EXPECT_EQ(r.tally, totals[static_cast<std::size_t>(r.number)]);
}

// Puts `code` in both text fields and sets the kill flag as given; the remaining fields are zero
// or empty.
FormulaRecord formula(std::string code, bool kill) {
    return {0, std::nullopt, code, code, kill, std::nullopt};
}

// The list as the slow way makes it: every formula evaluated at each period on its own, the
// covered flags kept literally, the ranking sorted by (tally, number).
std::vector<Ranking> referenceRankings(const HistoryHandle& history, const std::vector<FormulaRecord>& formulas,
                                       const std::vector<bool>& selected, Tally& last) {
    Evaluator evaluator(history);
    std::vector<Ranking> rankings;
    // Each period i is evaluated alone over [i, i+1), so nothing carries between periods except
    // `last`, which ends holding the final period's tally.
    for (int i = 0; i < history->periodCount(); ++i) {
        Tally t;
        // Coverage restarts empty at every period, and index 0 is never touched.
        std::array<bool, 16> covered{};
        for (std::size_t k = 0; k < formulas.size(); ++k) {
            if (!selected[k])
                continue;
            const CompileResult c = compileExpression(formulas[k].code);
            // value starts as NaN, so a formula that fails to compile goes into toInt32 like any
            // other. Any value without a whole int32 is then skipped.
            double value = NAN;
            if (c.ok())
                evaluator.computeValues(c.program, i, i + 1, &value);
            const std::optional<std::int32_t> whole = toInt32(value);
            if (!whole)
                continue;
            // The Standard mapping is what the second test relies on: -14 lands on 1, while 0 and
            // -20 land outside 1..15.
            const std::int64_t v = predictedNumber(*whole, NumberMapping::Standard);
            if (v < 1 || v > 15)
                continue;
            const auto n = static_cast<std::size_t>(v);
            if (formulas[k].kill) {
                covered[n] = true;
                ++t.total[n];
                ++t.kill[n];
                continue;
            }
            // before records whether an earlier formula at this period covered n. Only in that
            // case does the keep's stroke on its own number stand.
            const bool before = covered[n];
            for (std::size_t m = 1; m <= 15; ++m) {
                covered[m] = true;
                ++t.total[m];
                ++t.keep[m];
            }
            if (!before) {
                covered[n] = false;
                --t.total[n];
                --t.keep[n];
            }
        }
        // Ranking slots start at 0, so number n goes to slot n-1 before the sort by (tally,
        // number).
        Ranking r;
        for (int n = 1; n <= 15; ++n)
            r[static_cast<std::size_t>(n - 1)] = {n, t.total[static_cast<std::size_t>(n)]};
        std::sort(r.begin(), r.end(), [](const RankedTally& a, const RankedTally& b) {
            return a.tally != b.tally ? a.tally < b.tally : a.number < b.number;
        });
        rankings.push_back(r);
        last = t;
    }
    return rankings;
}

TEST(PastPeriods, EqualTheSlowPerPeriodWayOnARandomBook) {
    // More selected formulas than one block, with every operator (divisions by zero leave periods without
    // a value) and small constants whose numbers fall outside 1..15.
    test::HistoryBuilder draws;
    draws.addRandom(45, 5);
    const HistoryHandle history = HistorySnapshot::build(draws.records());
    test::RandomFormulaGenerator generator(17);
    std::mt19937 rng(3);
    std::vector<FormulaRecord> formulas;
    std::vector<bool> selected;
    // Every third formula comes from generator.next(3), the rest from columnSum with arguments
    // cycling 1..4. Every tenth gets "-40" appended. Roughly two thirds are kills and four fifths
    // are selected, each drawn from rng.
    for (int k = 0; k < 400; ++k) {
        const std::string text = k % 3 == 0 ? generator.next(3).text : generator.columnSum(1 + k % 4).text;
        formulas.push_back(formula(k % 10 == 0 ? text + "-40" : text, rng() % 3 != 0));
        selected.push_back(rng() % 5 != 0);
    }
    Tally last;
    const std::vector<Ranking> expected = referenceRankings(history, formulas, selected, last);

    // The same run is made without a pool (nullptr) and with a two-thread pool, and both must
    // match the reference exactly.
    WorkerPool pool(2);
    for (WorkerPool* p : {static_cast<WorkerPool*>(nullptr), &pool}) {
        std::vector<std::size_t> reports;
        // The second argument comes back unchanged as past.position. The callback's total is
        // always the number of selected formulas, and done reaches that total at the last report.
        const PastPeriods past = computePastPeriods(
            history, 2, formulas, compileFormulas(formulas), selected, p, {}, [&](std::size_t done, std::size_t total) {
                EXPECT_EQ(total, static_cast<std::size_t>(std::count(selected.begin(), selected.end(), true)));
                reports.push_back(done);
            });
        ASSERT_EQ(past.periods.size(), expected.size());
        EXPECT_EQ(past.position, 2);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Each past period also carries its draw's period and drawn numbers, in history order.
            EXPECT_EQ(past.periods[i].period, draws.records()[i].period);
            EXPECT_EQ(past.periods[i].drawn, draws.records()[i].numbers());
            EXPECT_EQ(past.periods[i].ranking, expected[i]) << "period " << i;
        }
        EXPECT_EQ(past.last.total, last.total);
        EXPECT_EQ(past.last.kill, last.kill);
        EXPECT_EQ(past.last.keep, last.keep);
        EXPECT_EQ(reports.size(), 2u) << "one report per block";
        EXPECT_EQ(reports.back(), static_cast<std::size_t>(std::count(selected.begin(), selected.end(), true)));
    }
}

TEST(PastPeriods, NumbersOutsideTheDrawAndPeriodsWithoutAValueCountNothing) {
    test::HistoryBuilder draws;
    draws.add({1, 2, 3, 4, 5}).add({6, 7, 8, 9, 10}).add({11, 12, 13, 14, 15});
    const HistoryHandle history = HistorySnapshot::build(draws.records());
    // 0, -20 and 1/0 give no drawable number; -14 maps onto 1; L1A-6 gives -5, 0 and 5 at the
    // three periods.
    const std::vector<FormulaRecord> formulas = {formula("0", true), formula("-20", false), formula("1/0", false),
                                                 formula("-14", true), formula("L1A-6", false)};
    // With an empty compiled list and an empty selection, every formula is still evaluated and
    // counted, as the kill of 1 below shows.
    const PastPeriods past = computePastPeriods(history, 1, formulas, {}, {});
    ASSERT_EQ(past.periods.size(), 3u);
    // Periods 1 and 2: only the kill of 1 counts.
    for (std::size_t i : {0u, 1u}) {
        // At periods 1 and 2, L1A-6 gives -5 and 0, so it strikes nothing. 1 alone has a total of
        // 1 and ranks last, while 2 is the lowest number at 0 and ranks first.
        EXPECT_EQ(past.periods[i].ranking.back(), (RankedTally{1, 1})) << i;
        EXPECT_EQ(past.periods[i].ranking.front(), (RankedTally{2, 0})) << i;
    }
    // Period 3: the kill covered 1, then the keep of 5 strikes every number but 5.
    EXPECT_EQ(past.periods[2].ranking.front(), (RankedTally{5, 0}));
    // At period 3, number 1 gets both the kill and the keep's stroke, so it reaches 2. Every
    // number but 1 and 5 has 1, and 5 has 0.
    EXPECT_EQ(past.periods[2].ranking.back(), (RankedTally{1, 2}));
    EXPECT_EQ(past.last.total, counts(1, {{1, 2}, {5, 0}}));
}

TEST(PastPeriods, WithoutSelectedFormulasEveryPeriodRanksByNumber) {
    test::HistoryBuilder draws;
    draws.addRandom(4, 2);
    const HistoryHandle history = HistorySnapshot::build(draws.records());
    const std::vector<FormulaRecord> formulas = {formula("3", true), formula("7", false)};
    // An all-false selection counts nothing, so every ranking is the tie-break order alone,
    // numbers 1 to 15 at 0.
    const PastPeriods past = computePastPeriods(history, 1, formulas, {}, {false, false});
    ASSERT_EQ(past.periods.size(), 4u);
    for (const PastPeriod& p : past.periods)
        for (int r = 1; r <= 15; ++r)
            EXPECT_EQ(p.ranking[static_cast<std::size_t>(r - 1)], (RankedTally{r, 0}));
    // An empty history gives no periods at all.
    EXPECT_TRUE(computePastPeriods(HistorySnapshot::build({}), 1, formulas, {}, {}).periods.empty());
}

} // namespace
} // namespace kestrel

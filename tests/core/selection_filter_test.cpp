/*
 * Checks how a FormulaList's selection is summarised and narrowed. selectedRanges reduces the
 * selected formulas to a lower and upper bound for each of five statistics, and filterSelection
 * clears the flag of each formula whose score falls outside given limits, then returns how many
 * remain selected. Every list comes from listOf, which rebuilds a FormulaList from records and
 * then clears flags by ordinal. Later tests check that filtering follows ordinals rather than
 * display rows, that a result set after the rebuild outranks the stored score, and how parseLimit
 * reads typed text.
 */
#include "core/book/selection_filter.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using Flags = std::vector<bool>;
// One-letter shorthands keep the flag columns of the case tables aligned.
constexpr bool T = true;
constexpr bool F = false;

// One formula per score (none: never evaluated), ordinals 1..n, flags set as given.
FormulaList listOf(const std::vector<std::optional<FormulaScore>>& scores, const Flags& selected) {
    // Record k gets k + 1 in its first two fields, so ordinals run 1..n in the order the scores
    // are given.
    std::vector<FormulaRecord> formulas;
    for (std::size_t k = 0; k < scores.size(); ++k)
        formulas.push_back({static_cast<std::int64_t>(k + 1), static_cast<int>(k + 1), "1", "1", true, scores[k]});
    FormulaList list;
    list.rebuild(std::move(formulas));
    // Only false entries are acted on. A true entry keeps whatever flag rebuild left, and
    // `selected` must hold at least size() entries.
    for (int ordinal = 1; ordinal <= list.size(); ++ordinal)
        if (!selected[static_cast<std::size_t>(ordinal - 1)])
            list.deselect(ordinal);
    return list;
}

// The fields after the rate are, in order, longest wrong run, longest right run, last wrong run
// and last right run. This matches the RRWRRR case in statistics_test.
FormulaScore rate(float r) {
    return {r, 3, 4, 1, 2};
}

Flags flagsOf(const FormulaList& list) {
    return list.flags().flags();
}

// Exact equality, the float rate included, so any rounding of a range bound would fail here.
void expectRanges(const SelectionLimits& actual, const SelectionLimits& expected) {
    for (std::size_t s = 0; s < expected.size(); ++s) {
        EXPECT_EQ(actual[s].lower, expected[s].lower) << "statistic " << s;
        EXPECT_EQ(actual[s].upper, expected[s].upper) << "statistic " << s;
    }
}

TEST(SelectionFilter, RangesSpanOnlyTheSelectedFormulas) {
    struct Case {
        const char* name;
        std::vector<std::optional<FormulaScore>> scores;
        Flags selected;
        SelectionLimits expected;
    };
    // With nothing selected, each range comes back crossed: lower 100 and upper 0 for the rate,
    // and 32767 and 0 for each run. A never-evaluated formula adds zeros to every statistic, which
    // pulls each lower bound to 0.
    const Case cases[] = {
        {"three selected, an extreme one not",
         {FormulaScore{90, 2, 7, 0, 3}, FormulaScore{95, 5, 1, 4, 0}, FormulaScore{97, 3, 4, 2, 9},
          FormulaScore{10, 60, 60, 60, 60}},
         {T, T, T, F},
         {{{90, 97}, {2, 5}, {1, 7}, {0, 4}, {0, 9}}}},
        {"nothing selected",
         {rate(90), rate(95)},
         {F, F},
         {{{100, 0}, {32767, 0}, {32767, 0}, {32767, 0}, {32767, 0}}}},
        {"empty list", {}, {}, {{{100, 0}, {32767, 0}, {32767, 0}, {32767, 0}, {32767, 0}}}},
        {"never evaluated counts as zeros",
         {rate(95), std::nullopt},
         {T, T},
         {{{0, 95}, {0, 3}, {0, 4}, {0, 1}, {0, 2}}}},
        {"rate kept as its float", {rate(66.6667f)}, {T}, {{{66.6667f, 66.6667f}, {3, 3}, {4, 4}, {1, 1}, {2, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRanges(selectedRanges(listOf(c.scores, c.selected)), c.expected);
    }
}

// The filter tolerates a small margin around each limit. A rate 0.00005 past it is kept, while
// 0.001 past it is dropped. A formula that is not selected stays unselected even when it fits.
TEST(SelectionFilter, DeselectsFormulasOutsideTheWidenedLimitsAndNeverSelects) {
    const SelectionLimits open = {{{0, 100}, {0, 100}, {0, 100}, {0, 100}, {0, 100}}};
    // Builds limits open from 0 to 100 on every statistic except statistic s, which gets the given
    // limits.
    const auto with = [&](std::size_t s, StatisticLimits limits) {
        SelectionLimits l = open;
        l[s] = limits;
        return l;
    };
    struct Case {
        const char* name;
        std::vector<std::optional<FormulaScore>> scores;
        Flags selected;
        SelectionLimits limits;
        Flags after;
    };
    const Case cases[] = {
        {"upper rate: 0.00005 above stays, 0.001 above goes",
         {rate(90), rate(97.00005f), rate(97.001f)},
         {T, T, T},
         with(0, {90, 97}),
         {T, T, F}},
        {"lower rate: 0.00005 below stays, 0.001 below goes",
         {rate(89.99995f), rate(89.999f), rate(95)},
         {T, T, T},
         with(0, {90, 97}),
         {T, F, T}},
        {"longest wrong run outside on either side",
         {FormulaScore{90, 1, 0, 0, 0}, FormulaScore{90, 2, 0, 0, 0}, FormulaScore{90, 5, 0, 0, 0},
          FormulaScore{90, 6, 0, 0, 0}},
         {T, T, T, T},
         with(1, {2, 5}),
         {F, T, T, F}},
        {"each run has its own limits",
         {FormulaScore{90, 0, 3, 0, 0}, FormulaScore{90, 0, 0, 3, 0}, FormulaScore{90, 0, 0, 0, 3},
          FormulaScore{90, 0, 0, 0, 0}},
         {T, T, T, T},
         {{{0, 100}, {0, 100}, {0, 2}, {0, 2}, {0, 2}}},
         {F, F, F, T}},
        {"unselected within the limits stays unselected",
         {rate(95), rate(95), rate(99)},
         {F, T, F},
         with(0, {90, 97}),
         {F, T, F}},
        {"never evaluated passes only limits that admit zero",
         {std::nullopt, rate(95)},
         {T, T},
         with(0, {0, 97}),
         {T, T}},
        {"never evaluated against a raised lower limit", {std::nullopt, rate(95)}, {T, T}, with(0, {1, 97}), {F, T}},
        {"crossed limits leave nothing", {rate(95), rate(95)}, {T, T}, with(3, {2, 1}), {F, F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormulaList list = listOf(c.scores, c.selected);
        // The returned count is checked against the number of true flags expected afterwards, so
        // count and flags must agree.
        const int kept = filterSelection(list, c.limits);
        EXPECT_EQ(flagsOf(list), c.after);
        EXPECT_EQ(kept, static_cast<int>(std::count(c.after.begin(), c.after.end(), true)));
    }
}

// The selection's own ranges, which include the float 95.123f and the zeros of the never-evaluated
// formula, must keep all four selected formulas. They must also leave the unselected one alone.
TEST(SelectionFilter, TheSelectionsOwnRangesKeepEveryFormula) {
    FormulaList list = listOf({FormulaScore{90, 2, 7, 0, 3}, FormulaScore{95.123f, 5, 1, 4, 0}, std::nullopt,
                               FormulaScore{97, 3, 4, 2, 9}, FormulaScore{99, 9, 9, 9, 9}},
                              {T, T, T, T, F});
    EXPECT_EQ(filterSelection(list, selectedRanges(list)), 4);
    EXPECT_EQ(flagsOf(list), Flags({T, T, T, T, F}));
}

TEST(SelectionFilter, GoesByOrdinalAfterAReSort) {
    // Rates by ordinal 97, 80, 95, 90: sorted by rate the rows show ordinals 2, 4, 3, 1.
    FormulaList list = listOf({rate(97), rate(80), rate(95), rate(90)}, {T, T, T, T});
    // Sorting by rate is ascending: 80, 90, 95, 97 show ordinals 2, 4, 3, 1.
    list.sortBy(ListStatistic::Rate);
    ASSERT_EQ(list.ordinalOfRow(0), 2);
    // Limits 85..96 keep rates 95 and 90, that is ordinals 3 and 4, so flags by ordinal read F, F,
    // T, T.
    EXPECT_EQ(filterSelection(list, {{{85, 96}, {0, 9}, {0, 9}, {0, 9}, {0, 9}}}), 2);
    EXPECT_EQ(flagsOf(list), Flags({F, F, T, T}));
    std::vector<bool> rows;
    for (int row = 0; row < list.size(); ++row)
        rows.push_back(list.isSelectedRow(row));
    // The same two formulas seen by row: row 1 holds ordinal 4 and row 2 holds ordinal 3.
    EXPECT_EQ(rows, Flags({F, T, T, F}));
}

TEST(SelectionFilter, UsesTheLatestEvaluationOverTheStoredScore) {
    FormulaList list = listOf({rate(50), rate(60)}, {T, T});
    // Gives formula 1 a newer score of 95. The ranges then span 60..95, and the stored 50 no
    // longer counts.
    EvaluatedFormula evaluated{1, {}, ""};
    evaluated.result.statistics.score = rate(95);
    list.setResults(std::span(&evaluated, 1));
    const SelectionLimits ranges = selectedRanges(list);
    EXPECT_EQ(ranges[0].lower, 60);
    EXPECT_EQ(ranges[0].upper, 95);
}

TEST(SelectionFilter, TypedLimits) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Plain and ideographic spaces around the number are trimmed; signs and exponents are
    // accepted. Text is rejected when it is empty or blank, not fully numeric, uses a comma
    // decimal, is nan, inf or out of double range like 1e400, or holds two numbers.
    const Case cases[] = {
        {"90", 90},    {" 97.5 ", 97.5}, {"\u300012\u3000", 12},
        {"-1", -1},    {"1e2", 100},     {"", {}},
        {"  ", {}},    {"abc", {}},      {"9o", {}},
        {"1,5", {}},   {"nan", {}},      {"inf", {}},
        {"1e400", {}}, {"90 97", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseLimit(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
} // namespace kestrel

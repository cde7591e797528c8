/*
 * Tests the Evaluator, which runs a compiled Program over a HistorySnapshot. computeValues fills
 * one double per period. evaluate turns those values into each period's rounded 32-bit PreCanshu
 * from the period before, a predicted number, a mark at the chosen position, and statistics over a
 * window. Non-finite results become NaN, meaning no value, and a period without value leaves the
 * next one without a prediction. Batched values are checked against a plain stack interpreter,
 * column-sum programs against their general form, and window-only runs against full runs.
 */
#include "core/evaluate/evaluator.h"
#include "support/history_builder.h"
#include "support/random_formula.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// A compile failure becomes a test failure, but r.program is still returned so the caller can go
// on.
Program compiled(const std::string& text) {
    CompileResult r = compileExpression(text);
    EXPECT_TRUE(r.ok()) << text << ": " << (r.error ? r.error->message() : "");
    return r.program;
}

// The plain one-period-at-a-time meaning of a program, to hold the batched evaluator against.
double scalarValue(const Program& program, const DrawRecord& draw) {
    // A postfix walk. Constants and columns are pushed, and Negate flips the top. Any other
    // operator pops b and combines it with the a beneath it, and anything other than the four
    // arithmetic operators goes to engineModulo. Example: "L1A+1" gives Column, Constant 1, Add,
    // so [L1A, 1] becomes [L1A+1].
    std::vector<double> stack;
    for (const Node& n : program.nodes()) {
        if (n.op == OpCode::Constant || n.op == OpCode::Column) {
            stack.push_back(n.op == OpCode::Constant ? n.value : draw.values[n.column]);
            continue;
        }
        if (n.op == OpCode::Negate) {
            stack.back() = -stack.back();
            continue;
        }
        const double b = stack.back();
        stack.pop_back();
        const double a = stack.back();
        double r = 0;
        switch (n.op) {
        case OpCode::Add:
            r = a + b;
            break;
        case OpCode::Subtract:
            r = a - b;
            break;
        case OpCode::Multiply:
            r = a * b;
            break;
        case OpCode::Divide:
            r = a / b;
            break;
        default:
            r = engineModulo(a, b);
        }
        // Each step turns infinities into NaN, so 1/0 has no value and the NaN is carried through
        // every later step.
        stack.back() = std::isfinite(r) ? r : NAN;
    }
    return stack.back();
}

// NaN never equals itself, so two missing values have to be matched explicitly.
bool sameValue(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

TEST(Evaluator, BatchedValuesEqualAPlainScalarLoop) {
    // 700 periods: two full batches and a partial one.
    const auto draws = test::HistoryBuilder().addRandom(700, 11).records();
    Evaluator evaluator(HistorySnapshot::build(draws));
    test::RandomFormulaGenerator generator(5);
    std::vector<double> out(draws.size());
    for (int k = 0; k < 300; ++k) {
        const std::string text = k % 3 == 0 ? generator.columnSum(1 + k % 11).text : generator.next(1 + k % 5).text;
        const Program program = compiled(text);
        const int first = k % 2 == 0 ? 0 : 300; // also a range that starts inside a batch
        // Output is written from out[0] even when first is 300, so row r is found at out[r -
        // first].
        evaluator.computeValues(program, first, static_cast<int>(draws.size()), out.data());
        for (std::size_t row = static_cast<std::size_t>(first); row < draws.size(); ++row)
            ASSERT_TRUE(sameValue(out[row - static_cast<std::size_t>(first)], scalarValue(program, draws[row])))
                << text << " row " << row;
    }
}

TEST(Evaluator, ColumnSumPathAgreesWithTheGeneralPath) {
    // The same sum once as a column sum and once forced through the double path by "* 1".
    const auto draws = test::HistoryBuilder().addRandom(300, 3).records();
    Evaluator evaluator(HistorySnapshot::build(draws));
    for (const char* text : {"L1A+L2I+L3J-L4G+L5K-7", "-L1I-L2I-L3I-L4I-L5I", "L5O+L5O+L5O+L5O+L1L+100000"}) {
        const Program sum = compiled(text);
        ASSERT_TRUE(sum.columnSum()) << text;
        // Multiplying by 1 stops the program from being a column sum, so the same sum takes the
        // double path. Every field of both results must then agree, in both kill modes.
        const Program general = compiled(std::string("(") + text + ")*1");
        FormulaTask task;
        task.perPeriod = true;
        task.display = DisplayMode::CurrentPeriod;
        for (bool kill : {true, false}) {
            task.kill = kill;
            const FormulaResult a = evaluator.evaluate(sum, task);
            const FormulaResult b = evaluator.evaluate(general, task);
            EXPECT_EQ(a.periods.values, b.periods.values) << text;
            EXPECT_EQ(a.periods.previousValues, b.periods.previousValues) << text;
            EXPECT_EQ(a.periods.marks, b.periods.marks) << text;
            EXPECT_EQ(a.periods.display, b.periods.display) << text;
            EXPECT_EQ(a.statistics.rightSum, b.statistics.rightSum) << text;
            EXPECT_EQ(a.nextNumber, b.nextNumber) << text;
        }
    }
}

// A history whose position-1 numbers are 1, 2, ..., 15, 1, 2, ...
std::vector<DrawRecord> countingHistory(int periods) {
    // Row i draws n = i % 15 + 1 at position 1, followed by the next four numbers in the cycle.
    // Row 0 is {1,2,3,4,5} and row 14 is {15,1,2,3,4}. The five offsets are distinct modulo 15, so
    // no number repeats.
    test::HistoryBuilder builder;
    for (int i = 0; i < periods; ++i) {
        const int n = i % 15 + 1;
        builder.add({n, n % 15 + 1, (n + 1) % 15 + 1, (n + 2) % 15 + 1, (n + 3) % 15 + 1});
    }
    return builder.records();
}

// 2^(70 n): finite up to n = 14, overflowing to no value at n = 15.
const std::string kHugePower = [] {
    // 70 factors: "L1I" followed by 69 "*L1I". In a period drawing n at position 1, L1I is 2^n
    // (the "fifteen and five" case gives 32768 = 2^15). For n = 15, 2^1050 is beyond the largest
    // double.
    std::string text = "L1I";
    for (int i = 1; i < 70; ++i)
        text += "*L1I";
    return text;
}();

TEST(Evaluator, ValuesPreCanshuAndPredictedNumbers) {
    struct Case {
        const char* formula;
        NumberMapping mapping;
        std::optional<std::int32_t> previousValues; // of every period after the first
        std::optional<std::int32_t> number;         // the number it predicts
    };
    const auto standard = NumberMapping::Standard;
    const auto remainder = NumberMapping::Remainder;
    // PreCanshu is the value rounded half to even into a 32-bit integer, with no value when out of
    // range. The Standard number is ((v - 1) MOD 15) + 1, where the remainder takes the dividend's
    // sign: 0 gives -1 + 1 = 0. For 2147483647.4, 2147483646 MOD 15 = 6, giving 7. Remainder maps
    // v to v MOD 15, so 30 gives 0.
    const Case cases[] = {
        {"16", standard, 16, 1},
        {"15", standard, 15, 15},
        {"0", standard, 0, 0},
        {"-3", standard, -3, -3},
        {"-14", standard, -14, 1}, // ((-14 - 1) MOD 15) + 1 is 1
        {"2.5", standard, 2, 2},   // halves to even
        {"3.5", standard, 4, 4},
        {"-2.5", standard, -2, -2},
        {"15", remainder, 15, 0},
        {"30", remainder, 30, 0},
        {"16", remainder, 16, 1},
        {"-4 MOD 15", standard, -4, -4},
        {"7.5 MOD 2", standard, 0, 0}, // 8 MOD 2
        {"6.5 MOD 4", standard, 2, 2}, // 6 MOD 4
        {"5 MOD 2.5", standard, 1, 1}, // 5 MOD 2
        {"-7 MOD 3", standard, -1, -1},
        {"7 MOD -3", standard, 1, 1},
        {"1 MOD 0.4", standard, std::nullopt, std::nullopt}, // the divisor rounds to 0
        {"1/0", standard, std::nullopt, std::nullopt},
        {"0/0", standard, std::nullopt, std::nullopt},
        {"2147483647.4", standard, 2147483647, 7},
        {"2147483647.5", standard, std::nullopt, std::nullopt}, // rounds out of range
        {"-2147483648.5", standard, -2147483648, -8},
        {"1e", standard, std::nullopt, std::nullopt}, // placeholder replaced below: far beyond 32 bits
    };
    const auto draws = countingHistory(40);
    Evaluator evaluator(HistorySnapshot::build(draws));
    for (const Case& c : cases) {
        FormulaTask task;
        task.mapping = c.mapping;
        task.perPeriod = true;
        task.display = DisplayMode::NextPeriod;
        const std::string formula = std::string(c.formula) == "1e" ? kHugePower : c.formula;
        // Each formula runs twice: once with the task as built, as a kill, then with kill switched
        // off as a keep.
        const FormulaResult kill = evaluator.evaluate(compiled(formula), task);
        task.kill = false;
        const FormulaResult keep = evaluator.evaluate(compiled(formula), task);
        // The first period has no period before it, so it has no PreCanshu, no prediction, and is
        // never marked.
        EXPECT_FALSE(kill.periods.previousValues[0]) << c.formula;
        EXPECT_FALSE(kill.periods.display[0]) << c.formula;
        EXPECT_EQ(kill.periods.marks[0], 0) << c.formula;
        EXPECT_EQ(keep.periods.marks[0], 0) << c.formula;
        for (std::size_t row = 1; row < draws.size(); ++row) {
            EXPECT_EQ(kill.periods.previousValues[row], c.previousValues) << c.formula << " row " << row;
            EXPECT_EQ(kill.periods.display[row], c.number) << c.formula << " row " << row;
            // A mark of 1 counts as right. A kill is right when its number is not drawn at
            // position 1, a keep when it is. Without a number, neither is right.
            const bool drawn = c.number && *c.number == draws[row].number(1);
            EXPECT_EQ(kill.periods.marks[row], c.number && !drawn) << c.formula << " row " << row;
            EXPECT_EQ(keep.periods.marks[row], drawn) << c.formula << " row " << row;
        }
        EXPECT_EQ(kill.nextNumber, c.number) << c.formula;
    }
}

TEST(Evaluator, DivisionsByPowersOfTwoRoundLikeDivisions) {
    // 2^(70 n) for n = 1..15 (none at 15), taken to results that overflow or fall among the
    // subnormal numbers, where a multiplication by the reciprocal must still round the same.
    const auto draws = countingHistory(30);
    Evaluator evaluator(HistorySnapshot::build(draws));
    const std::string huge = "(" + kHugePower + ")";
    const std::string formulas[] = {
        huge + "*4096*4096*4096/0.125",                   // 2^(70 n + 39): finite up to n = 14
        huge + "*4096*4096*4096/0.0000152587890625",      // / 2^-16: overflows at n = 14
        "1/" + huge + "/1099511627776/1099511627776",     // 2^(-70 n - 80): subnormal at n = 14
        "(1/3)/" + huge + "/1152921504606846976",         // a third of 2^(-70 n - 60), rounded as a subnormal
        "-(L1A+0.1)/" + huge + "/-1152921504606846976/8", // negative divisors
        "L1A/1 + L2A/-0.5 + L3A/2 + 1/L1A/0.25",
    };
    std::vector<double> out(draws.size());
    for (const std::string& text : formulas) {
        const Program program = compiled(text);
        evaluator.computeValues(program, 0, static_cast<int>(draws.size()), out.data());
        for (std::size_t row = 0; row < draws.size(); ++row)
            ASSERT_TRUE(sameValue(out[row], scalarValue(program, draws[row]))) << text << " row " << row;
    }
}

TEST(Evaluator, OverflowLeavesThePeriodWithoutValue) {
    const auto draws = countingHistory(15);
    Evaluator evaluator(HistorySnapshot::build(draws));
    std::vector<double> values(draws.size());
    evaluator.computeValues(compiled(kHugePower), 0, 15, values.data());
    // Row 13 draws 14, giving 2^980. Row 14 draws 15, and 2^1050 overflows to no value.
    EXPECT_EQ(values[13], std::ldexp(1.0, 70 * 14));
    EXPECT_TRUE(std::isnan(values[14]));
}

TEST(Evaluator, DisplayModes) {
    const auto draws = countingHistory(5);
    Evaluator evaluator(HistorySnapshot::build(draws));
    FormulaTask task;
    task.perPeriod = true;
    task.display = DisplayMode::NextPeriod;
    // L1A + 1 predicts the drawn number plus one; the counting history draws exactly that next.
    const FormulaResult next = evaluator.evaluate(compiled("L1A+1"), task);
    EXPECT_EQ(next.periods.display, (std::vector<std::optional<std::int32_t>>{std::nullopt, 2, 3, 4, 5}));
    EXPECT_EQ(next.periods.marks, (std::vector<std::uint8_t>{0, 0, 0, 0, 0})); // a kill, always hit
    task.display = DisplayMode::CurrentPeriod;
    const FormulaResult current = evaluator.evaluate(compiled("L1A+1"), task);
    EXPECT_EQ(current.periods.display, (std::vector<std::optional<std::int32_t>>{2, 3, 4, 5, 6}));
    EXPECT_EQ(current.nextNumber, 6);
}

TEST(Evaluator, APeriodWithoutValueMakesTheNextOneWrong) {
    const auto draws = countingHistory(6);
    Evaluator evaluator(HistorySnapshot::build(draws));
    FormulaTask task;
    task.perPeriod = true;
    // 1 / (L1A - 3) has no value in the period that drew 3 (row 2).
    for (bool kill : {true, false}) {
        task.kill = kill;
        // Row 3 draws 4, so its value is 21 and its number is 6. Row 4 draws 5, so the kill of 6
        // is right there and the keep is wrong.
        const FormulaResult r = evaluator.evaluate(compiled("20 + 1/(L1A-3)"), task);
        EXPECT_TRUE(std::isnan(r.periods.values[2]));
        EXPECT_FALSE(r.periods.previousValues[3]);
        EXPECT_EQ(r.periods.marks[3], 0) << kill;
        EXPECT_EQ(r.periods.marks[4], kill ? 1 : 0) << kill;
    }
}

TEST(Evaluator, WindowOnlyRunScoresLikeAFullRun) {
    const auto draws = test::HistoryBuilder().addRandom(1000, 8).records();
    Evaluator evaluator(HistorySnapshot::build(draws));
    test::RandomFormulaGenerator generator(17);
    for (int k = 0; k < 40; ++k) {
        const Program program = compiled(k % 2 ? generator.columnSum(8).text : generator.next(3).text);
        FormulaTask task;
        task.position = 1 + k % 5;
        task.kill = k % 3 != 0;
        task.window = {k % 4 == 0 ? 0 : 300, k % 2 == 0, k % 3 == 0};
        const FormulaResult windowOnly = evaluator.evaluate(program, task);
        // Without perPeriod, the evaluator returns only the statistics and the next number. These
        // must equal what a full per-period run gives.
        task.perPeriod = true;
        const FormulaResult full = evaluator.evaluate(program, task);
        EXPECT_EQ(windowOnly.statistics.score, full.statistics.score);
        EXPECT_EQ(windowOnly.statistics.rightSum, full.statistics.rightSum);
        EXPECT_EQ(windowOnly.statistics.total, full.statistics.total);
        EXPECT_EQ(windowOnly.nextNumber, full.nextNumber);
        // And the statistics are those of the per-period marks in the window.
        const Window w = selectWindow(static_cast<int>(draws.size()), task.window);
        // The score is recomputed from the full run's marks from the window's first period onward,
        // using the task's weighting.
        const Statistics expected = scoreMarks(
            MarkBits(std::span(full.periods.marks).subspan(static_cast<std::size_t>(w.first))), task.window.weighted);
        EXPECT_EQ(full.statistics.score, expected.score);
        EXPECT_EQ(full.statistics.rightSum, expected.rightSum);
    }
}

TEST(Evaluator, FailedFormulaHasNoValuesAndEveryPeriodWrong) {
    const auto draws = countingHistory(20);
    Evaluator evaluator(HistorySnapshot::build(draws));
    FormulaTask task;
    task.perPeriod = true;
    task.window = {0, true, false};
    const CompileResult bad = compileExpression("L1L1L");
    ASSERT_FALSE(bad.ok());
    // A good formula first, so that a failure cannot show its leftovers.
    evaluator.evaluate(compiled("L1A"), task);
    // failed builds a result straight from the compile error, and must overwrite everything the
    // previous evaluate left behind.
    const FormulaResult r = evaluator.failed(*bad.error, task);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->position, 1u);
    EXPECT_FALSE(r.nextNumber);
    for (std::size_t row = 0; row < draws.size(); ++row) {
        EXPECT_TRUE(std::isnan(r.periods.values[row]));
        EXPECT_FALSE(r.periods.previousValues[row]);
        EXPECT_EQ(r.periods.marks[row], 0);
    }
    EXPECT_EQ(r.statistics.score.rate, 0);
    // Twenty periods leave 19 that can be scored, since the first has no prediction, and all of
    // them are wrong.
    EXPECT_EQ(r.statistics.total, 19);
    EXPECT_EQ(r.statistics.score.lastWrong, 19);
}

TEST(Evaluator, TinyHistories) {
    FormulaTask task;
    task.perPeriod = true;
    {
        // An empty history yields no values, no next number and nothing scored.
        Evaluator empty(HistorySnapshot::build({}));
        const FormulaResult r = empty.evaluate(compiled("L1A+1"), task);
        EXPECT_FALSE(r.nextNumber);
        EXPECT_TRUE(r.periods.values.empty());
        EXPECT_EQ(r.statistics.total, 0);
    }
    const auto one = countingHistory(1);
    Evaluator evaluator(HistorySnapshot::build(one));
    for (bool perPeriod : {true, false}) {
        task.perPeriod = perPeriod;
        const FormulaResult r = evaluator.evaluate(compiled("L1A+1"), task);
        // One period has a value and so a next number, but there is no earlier period to predict
        // it, so nothing is scored.
        EXPECT_EQ(r.nextNumber, 2); // the computed value is still shown
        EXPECT_EQ(r.statistics.total, 0);
        EXPECT_EQ(r.statistics.score.rate, 0);
    }
}

} // namespace
} // namespace kestrel

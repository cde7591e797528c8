/*
 * Tests formulaSteps, which gives one step per period of a history for a formula code: period
 * number, drawn numbers, a text with column values put in, and the value. Each step's value is
 * checked against what Evaluator computes for the compiled code, a NaN result counting as no
 * value. The randomized test also compiles each step's text and requires it to give the step's
 * value, which holds because the text holds only numbers.
 */
#include "core/evaluate/evaluator.h"
#include "core/evaluate/formula_steps.h"
#include "support/history_builder.h"
#include "support/random_formula.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kestrel {
namespace {

// One period whose drawn numbers give L1A = 4, L2A = 8, L3A = 10, L4A = 12, L5A = 15.
HistoryHandle onePeriod() {
    return HistorySnapshot::build(test::HistoryBuilder().add({4, 8, 10, 12, 15}).records());
}

// The value a text has when read as a formula, over any history: the steps' texts hold numbers only.
std::optional<double> valueOfText(const std::string& text) {
    const CompileResult compiled = compileExpression(text);
    EXPECT_TRUE(compiled.ok()) << text;
    if (!compiled.ok())
        return std::nullopt;
    double value = 0;
    Evaluator(onePeriod()).computeValues(compiled.program, 0, 1, &value);
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

struct Case {
    const char* code;
    const char* text;
    std::optional<double> value;
};

// The one step of the case's formula over onePeriod(): its text and value, and the value the
// evaluator gives.
void expectStep(const Case& c) {
    const HistoryHandle history = onePeriod();
    const FormulaSteps steps = formulaSteps(c.code, history);
    ASSERT_FALSE(steps.error) << c.code;
    ASSERT_EQ(steps.periods.size(), 1u);
    const FormulaStep& step = steps.periods[0];
    EXPECT_EQ(step.period, 2007001);
    EXPECT_EQ(step.numbers, (DrawNumbers{4, 8, 10, 12, 15}));
    EXPECT_EQ(step.text, c.text) << c.code;
    EXPECT_EQ(step.value, c.value) << c.code;
    // Evaluating the code independently ties the step's value to the evaluator as well as to the
    // hand-written expectation.
    double engine = 0;
    Evaluator(history).computeValues(compileExpression(c.code).program, 0, 1, &engine);
    EXPECT_EQ(step.value, std::isnan(engine) ? std::nullopt : std::optional<double>(engine)) << c.code;
}

// A sum of terms shows each term by its value, with MOD terms reduced: L2A MOD 3 is 8 mod 3 = 2,
// giving "4+2+5" = 11. Case, spacing, square brackets and leading zeros do not change the text.
TEST(FormulaSteps, ASumOfTermsShowsEachTermByItsValue) {
    const Case cases[] = {
        {"L1A+(L2A MOD 3)+5", "4+2+5", 11},
        {"l1a + ( [L2A] mod 3 ) + 05", "4+2+5", 11},
        {"L5A", "15", 15},
        {"7", "7", 7},
        {"(L5A MOD 4)+(L3A MOD 10)+L4A", "3+0+12", 15},
    };
    for (const Case& c : cases)
        expectStep(c);
}

// Any other shape keeps its operators and brackets, with only the column names replaced. For
// example, in "(L1A MOD 2.5)+1" the MOD rounds 2.5 to 2, so 4 mod 2 = 0 and the value is 1.
TEST(FormulaSteps, AnyOtherShapeKeepsItsTextAndPutsInTheColumnValues) {
    const Case cases[] = {
        {"L1A-L2A", "4-8", -4},
        {"L1A*L2A/2", "4*8/2", 16},
        {"L2A/L1A+L3A", "8/4+10", 12},
        {"L1A/3", "4/3", 4.0 / 3},
        {"(L1A+L2A)*(L3A-L4A)", "(4+8)*(10-12)", -24},
        {"((L1A+1)*2) MOD 7", "((4+1)*2) MOD 7", 3},
        {"L2A MOD (L1A+1)", "8 MOD (4+1)", 3},   // MOD of a non-simple operand
        {"(L1A*3 MOD 5)+1", "(4*3 MOD 5)+1", 3}, // a bracket around more than code MOD n
        {"L1A-(L2A MOD 3)", "4-(8 MOD 3)", 2},   // a MOD term subtracted
        {"l1a MOD 3 + [L2A]", "4 MOD 3 + 8", 9}, // MOD without its brackets
        {"L2A MOD[L1A]", "8 MOD 4", 0},
        {"-L1A+5", "-4+5", 1}, // negative numbers
        {"L1A+-3", "4+-3", 1},
        {"-(L1A - -2.5)", "-(4 - -2.5)", -6.5},
        {"L1A + 2.5", "4 + 2.5", 6.5},            // a number that is not whole
        {"(L1A MOD 2.5)+1", "(4 MOD 2.5)+1", 1},  // MOD rounds 2.5 to 2
        {"L1A/(L2A-8)", "4/(8-8)", std::nullopt}, // no value: division by zero
        {"(L1A MOD 0)+1", "(4 MOD 0)+1", std::nullopt},
    };
    for (const Case& c : cases)
        expectStep(c);
}

// A column value of -3 is bracketed, so "4-(-3)" reads as 4 minus -3 = 7.
TEST(FormulaSteps, ANegativeColumnValueIsBracketed) {
    std::vector<DrawRecord> draws = test::HistoryBuilder().add({4, 8, 10, 12, 15}).records();
    // Overwrites the L2A slot of the one period.
    draws[0].values[attributeIndexOf(2, 'A')] = -3;
    const FormulaSteps steps = formulaSteps("L1A-L2A", HistorySnapshot::build(draws));
    ASSERT_EQ(steps.periods.size(), 1u);
    EXPECT_EQ(steps.periods[0].text, "4-(-3)");
    EXPECT_EQ(steps.periods[0].value, 7);
}

// Sixty formulas from a seeded generator over 40 random draws: every third is a column sum of 1 to
// 5 terms, the rest come from next(3).
TEST(FormulaSteps, EveryTextReadAsAFormulaHasItsPeriodsValue) {
    const std::vector<DrawRecord>& draws = test::randomDraws(40);
    const HistoryHandle history = HistorySnapshot::build(draws);
    Evaluator evaluator(history);
    std::vector<double> engine(draws.size());
    test::RandomFormulaGenerator generator(11);
    for (int k = 0; k < 60; ++k) {
        const std::string code = k % 3 == 0 ? generator.columnSum(1 + k % 5).text : generator.next(3).text;
        const FormulaSteps steps = formulaSteps(code, history);
        ASSERT_FALSE(steps.error) << code;
        ASSERT_EQ(steps.periods.size(), draws.size());
        evaluator.computeValues(compileExpression(code).program, 0, static_cast<int>(draws.size()), engine.data());
        for (std::size_t row = 0; row < draws.size(); ++row) {
            const FormulaStep& step = steps.periods[row];
            EXPECT_EQ(step.value, std::isnan(engine[row]) ? std::nullopt : std::optional<double>(engine[row]))
                << code << " row " << row;
            EXPECT_EQ(valueOfText(step.text), step.value) << code << " row " << row << ": " << step.text;
            EXPECT_EQ(step.period, draws[row].period);
        }
    }
}

// The compile error names the character where the operand is missing, the 5th just after "L1A+",
// and no periods are produced.
TEST(FormulaSteps, AFormulaThatDoesNotCompileHasNoSteps) {
    const FormulaSteps steps = formulaSteps("L1A+", onePeriod());
    ASSERT_TRUE(steps.error);
    EXPECT_EQ(steps.error->message(), "第 5 个字符处：缺少运算数");
    EXPECT_TRUE(steps.periods.empty());
    // An empty history gives no periods either.
    EXPECT_TRUE(formulaSteps("L1A", HistorySnapshot::build({})).periods.empty());
}

// Each drawn number is padded to two digits, separated by single spaces.
TEST(FormulaSteps, DrawnNumbersTakeTwoDigitsEach) {
    EXPECT_EQ(drawnNumbersText({3, 7, 9, 12, 15}), "03 07 09 12 15");
}

} // namespace
} // namespace kestrel

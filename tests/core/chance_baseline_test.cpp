#include "core/evaluate/binomial.h"
#include "core/evaluate/chance_baseline.h"
#include "core/evaluate/evaluator.h"
#include "support/history_builder.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(ChanceBaseline, HandComputedWindows) {
    // Four periods, 1 where the period's number is drawable (1..15) and where it was right.
    // Weights 1, 4, 9, 16 (total 30).
    const struct {
        std::vector<std::uint8_t> drawable;
        std::vector<std::uint8_t> marks;
        bool kill;
        bool weighted;
        double rate;
        int trials;
        int rights;
    } cases[] = {
        // Every number drawable: 14/15 and 1/15 whatever the weights.
        {{1, 1, 1, 1}, {1, 1, 0, 1}, true, false, 100 * 14.0 / 15, 4, 3},
        {{1, 1, 1, 1}, {1, 1, 0, 1}, true, true, 100 * 14.0 / 15, 4, 3},
        {{1, 1, 1, 1}, {0, 1, 0, 0}, false, true, 100 * 1.0 / 15, 4, 1},
        // Numbers 3, 0, 20 and none: 0 and 20 are never drawn (the kill is right, sure), without a
        // number the period is wrong: (14/15 + 1 + 1 + 0) / 4, weighted (14/15 + 4 + 9) / 30.
        {{1, 0, 0, 0}, {0, 1, 1, 0}, true, false, 100 * (14.0 / 15 + 2) / 4, 1, 0},
        {{1, 0, 0, 0}, {1, 1, 1, 0}, true, true, 100 * (14.0 / 15 + 13) / 30, 1, 1},
        // A keep of 3, 0, 7 and none only has a chance where drawable: (1/15 + 1/15) / 4, weighted
        // (1/15 + 9/15) / 30.
        {{1, 0, 1, 0}, {0, 0, 1, 0}, false, false, 100 * (2.0 / 15) / 4, 2, 1},
        {{1, 0, 1, 0}, {0, 0, 1, 0}, false, true, 100 * (10.0 / 15) / 30, 2, 1},
        {{}, {}, true, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const ChanceBaseline b = chanceBaseline(MarkBits(c.drawable), MarkBits(c.marks), c.kill, c.weighted);
        EXPECT_NEAR(b.rate, c.rate, 1e-12) << c.rate << " " << c.kill << " " << c.weighted;
        EXPECT_EQ(b.trials, c.trials) << c.rate;
        EXPECT_EQ(b.rights, c.rights) << c.rate;
        EXPECT_DOUBLE_EQ(b.chance, c.kill ? 14.0 / 15 : 1.0 / 15);
    }
}

TEST(ChanceBaseline, LongWindowsAgainstAPlainSum) {
    // Whole words of drawable periods, words with gaps, a tail: summed period by period here.
    std::mt19937 rng(8);
    for (const int periods : {64, 200, 1000, 3001}) {
        std::vector<std::uint8_t> drawable(static_cast<std::size_t>(periods));
        std::vector<std::uint8_t> marks(drawable.size());
        for (std::size_t j = 0; j < drawable.size(); ++j) {
            drawable[j] = j < 130 || rng() % 3 != 0; // the first words whole
            marks[j] = rng() % 2;
        }
        for (const bool kill : {true, false}) {
            for (const bool weighted : {true, false}) {
                double expected = 0;
                double total = 0;
                int rights = 0;
                for (std::size_t j = 0; j < drawable.size(); ++j) {
                    const double w = weighted ? (j + 1.0) * (j + 1.0) : 1.0;
                    total += w;
                    if (drawable[j])
                        expected += w * (kill ? 14.0 / 15 : 1.0 / 15);
                    else if (kill && marks[j])
                        expected += w;
                    rights += drawable[j] & marks[j];
                }
                const ChanceBaseline b = chanceBaseline(MarkBits(drawable), MarkBits(marks), kill, weighted);
                EXPECT_NEAR(b.rate, 100 * expected / total, 1e-9) << periods << " " << kill << " " << weighted;
                EXPECT_EQ(b.rights, rights);
            }
        }
    }
}

TEST(ChanceBaseline, LiftPValueAndText) {
    const ChanceBaseline b{100 * 14.0 / 15, 301, 290, 14.0 / 15};
    EXPECT_NEAR(liftOver(b, 96.345f), 96.345 - 93.333333, 1e-5);
    EXPECT_NEAR(pValue(b), 0.017661453310012558, 1e-13);
    EXPECT_EQ(chanceText(b, 96.3455f),
              "随机水平 93.3333%，提升 +3.0122 个百分点，单侧二项检验 p = 0.0177（301 期中对 290 期）");
    EXPECT_EQ(pValueText(0.00009), "p < 0.0001");
    const ChanceBaseline keep{100.0 / 15, 20, 0, 1.0 / 15};
    EXPECT_EQ(chanceText(keep, 0),
              "随机水平 06.6667%，提升 -6.6667 个百分点，单侧二项检验 p = 1.0000（20 期中对 0 期）");
}

TEST(ChanceBaseline, TheEvaluatorGivesEachFormulaItsBaseline) {
    const HistoryHandle history = HistorySnapshot::build(test::HistoryBuilder().addRandom(400, 3).records());
    FormulaTask task;
    task.window = {300, false, true};
    task.chance = true;
    Evaluator evaluator(history);
    const auto evaluate = [&](const char* text, bool kill) {
        task.kill = kill;
        return evaluator.evaluate(compileExpression(text).program, task);
    };

    // L1A always names a drawable number: the plain chance, every period a trial.
    const FormulaResult drawable = evaluate("L1A", true);
    EXPECT_NEAR(drawable.chance.rate, 100 * 14.0 / 15, 1e-9);
    EXPECT_EQ(drawable.chance.trials, 301);
    const FormulaResult unweighted = [&] {
        task.window.weighted = false;
        FormulaResult r = evaluate("L1A", true);
        task.window.weighted = true;
        return r;
    }();
    EXPECT_EQ(drawable.chance.rights, unweighted.statistics.rightSum) << "the unweighted right periods";
    EXPECT_DOUBLE_EQ(pValue(drawable.chance), binomialAtLeast(301, drawable.chance.rights, 14.0 / 15));

    // L1A - L1A - 5 names -5: never drawn, so a kill is sure to be right and a keep sure to be
    // wrong; no period is a trial.
    const FormulaResult never = evaluate("L1A-L1A-5", true);
    EXPECT_DOUBLE_EQ(never.chance.rate, 100);
    EXPECT_EQ(never.chance.trials, 0);
    EXPECT_EQ(pValue(never.chance), 1);
    EXPECT_EQ(evaluate("L1A-L1A-5", false).chance.rate, 0);

    // Division by zero leaves every period without a number: chance 0, and the periods are wrong.
    const FormulaResult none = evaluate("L1A/(L1A-L1A)", true);
    EXPECT_EQ(none.chance.rate, 0);
    EXPECT_EQ(none.chance.trials, 0);
    EXPECT_EQ(none.statistics.rightSum, 0);

    task.chance = false; // only the formula list asks for it
    EXPECT_EQ(evaluate("L1A-L1A-5", true).chance, ChanceBaseline{});
}

} // namespace
} // namespace kestrel

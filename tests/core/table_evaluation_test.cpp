/*
 * Tests evaluateTable on the formula tables of a store holding 400 random draws, scored over a
 * window of the last 300 periods. In table mode it writes scores back and renumbers idx, putting
 * rows without an idx first; page mode evaluates a range of ordinals and writes nothing;
 * calculation mode counts only the last right run and reduces values by the plain remainder. Only
 * selected formulas get a computed value, and a formula that does not compile scores as wrong in
 * every period. The fixture adds rows at a table position and reads them back as "code#idx" in
 * stored order, and a last test checks that a worker pool gives the same results as one thread.
 */
#include "core/evaluate/worker_pool.h"
#include "core/formula/formula_table.h"
#include "core/store/settings.h"
#include "core/store/store.h"
#include "core/workbench/stored_table_evaluation.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

class YansuanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The snapshot is built from the store's own history, so evaluation sees exactly the
        // stored rows.
        history_.addRandom(400, 21).storeInto(store_);
        snapshot_ = HistorySnapshot::build(store_.history());
        settings_.windowEntry = 3; // 300 periods
    }

    // The position picks which formula table the row goes into, and idx stays unset unless it is
    // given.
    void add(int position, const std::string& code, bool kill = true, std::optional<int> idx = std::nullopt) {
        FormulaRecord f;
        f.idx = idx;
        f.code = code;
        f.chinese = code;
        f.kill = kill;
        insertFormula(store_.db(), position, f);
    }

    // A missing idx shows as 0, so rows that are still unnumbered stand out.
    std::vector<std::string> gongshiInOrder(int position) {
        std::vector<std::string> out;
        for (const auto& f : loadFormulas(store_.db(), position))
            out.push_back(f.code + "#" + std::to_string(f.idx.value_or(0)));
        return out;
    }

    test::TempDir dir_;
    // dir_ is declared before store_, so the directory exists when the store opens in it.
    Store store_ = Store::open(dir_.path());
    test::HistoryBuilder history_;
    HistoryHandle snapshot_;
    Settings settings_;
};

TEST_F(YansuanTest, WritesScoresAndRenumbersWithoutGaps) {
    // All five rows share idx 1; evaluation numbers them 1 to 5 in their stored order.
    for (const char* g : {"L1A+1", "L1A+L2A", "L3A*2", "L4B+L5C+3", "L1L"})
        add(1, g, true, 1);
    evaluateTable(store_.db(), snapshot_, TableEvaluationOptions::forTable(1, settings_));
    EXPECT_EQ(gongshiInOrder(1), (std::vector<std::string>{"L1A+1#1", "L1A+L2A#2", "L3A*2#3", "L4B+L5C+3#4", "L1L#5"}));

    // Deleting idx 3 leaves a gap, which the next evaluation closes: 4 becomes 3 and 5 becomes 4.
    store_.db().exec("DELETE FROM Gongshi1 WHERE idx = 3");
    const TableEvaluation r = evaluateTable(store_.db(), snapshot_, TableEvaluationOptions::forTable(1, settings_));
    EXPECT_EQ(gongshiInOrder(1), (std::vector<std::string>{"L1A+1#1", "L1A+L2A#2", "L4B+L5C+3#3", "L1L#4"}));
    const auto stored = loadFormulas(store_.db(), 1);
    ASSERT_EQ(r.evaluated.size(), 4u);
    // Results line up with the stored rows by position: ordinal k+1, and the score both written to
    // the table and returned.
    for (std::size_t k = 0; k < stored.size(); ++k) {
        EXPECT_EQ(r.evaluated[k].ordinal, static_cast<int>(k + 1));
        EXPECT_EQ(stored[k].score, r.evaluated[k].result.statistics.score);
        EXPECT_EQ(r.formulas[k].score, stored[k].score);
        // Each period weighs the square of its place in the window, so the total is 1²+…+300² =
        // 300·301·601/6 = 9,045,050.
        EXPECT_EQ(r.evaluated[k].result.statistics.total, 300 * 301 * 601 / 6); // weighted, 300 periods
    }
}

TEST_F(YansuanTest, ImportedRowsWithoutIdxComeFirstAndGetNumbered) {
    add(2, "L1A", true, 1);
    add(2, "L2A", true, 2);
    // This row has no idx, so it goes first as 1 and pushes the numbered rows to 2 and 3.
    add(2, "L3A");
    evaluateTable(store_.db(), snapshot_, TableEvaluationOptions::forTable(2, settings_));
    EXPECT_EQ(gongshiInOrder(2), (std::vector<std::string>{"L3A#1", "L1A#2", "L2A#3"}));
}

TEST_F(YansuanTest, APageIsEvaluatedAndNothingIsWritten) {
    for (const char* g : {"L1A", "L2A", "L3A", "L4A"})
        add(3, g, false, 1);
    const TableEvaluation r =
        evaluateTable(store_.db(), snapshot_, TableEvaluationOptions::forPage(3, settings_, 2, 3));
    ASSERT_EQ(r.formulas.size(), 4u);
    ASSERT_EQ(r.evaluated.size(), 2u);
    EXPECT_EQ(r.evaluated[0].ordinal, 2);
    EXPECT_EQ(r.evaluated[1].ordinal, 3);
    // Per-period marks and display cover all 400 draws, not only the 300-period window.
    EXPECT_EQ(r.evaluated[0].result.periods.marks.size(), 400u);
    EXPECT_EQ(r.evaluated[0].result.periods.display.size(), 400u);
    for (const auto& f : loadFormulas(store_.db(), 3))
        EXPECT_FALSE(f.score);
    // A page beyond the table is empty, not an error.
    EXPECT_TRUE(
        evaluateTable(store_.db(), snapshot_, TableEvaluationOptions::forPage(3, settings_, 7, 9)).evaluated.empty());
    // Asking to write back a page is refused with invalid_argument.
    EXPECT_THROW(
        {
            TableEvaluationOptions o = TableEvaluationOptions::forPage(3, settings_, 1, 2);
            o.writeBack = true;
            evaluateTable(store_.db(), snapshot_, o);
        },
        std::invalid_argument);
}

TEST_F(YansuanTest, CalcuUsesThePlainRemainderAndOnlyTheLastRightRun) {
    // 15 and 30 predict 0 under the plain remainder: never drawn, so a kill is always right and
    // a keep always wrong. In the table evaluation 15 predicts 15.
    add(4, "15", true, 1);
    add(4, "30", false, 2);
    add(4, "15", false, 3);
    // In calculation mode the kill of 15 is right in every one of the 300 window periods, so its
    // last right run is 300.
    const TableEvaluation calcu =
        evaluateTable(store_.db(), snapshot_, TableEvaluationOptions::forCalculation(4, settings_));
    EXPECT_EQ(calcu.evaluated[0].result.statistics.score.lastRight, 300);
    EXPECT_EQ(calcu.evaluated[0].result.statistics.score.longestRight, 0); // run-only pass
    EXPECT_EQ(calcu.evaluated[0].result.statistics.total, 0);
    EXPECT_EQ(calcu.evaluated[1].result.statistics.score.lastRight, 0);
    // Under the plain remainder, 15 gives "0".
    EXPECT_EQ(calcu.evaluated[0].computedValue, "0");
    for (const auto& f : loadFormulas(store_.db(), 4))
        EXPECT_FALSE(f.score);

    // The same rows in table mode: the third row, a keep of 15, predicts 15 itself.
    const TableEvaluation table = evaluateTable(store_.db(), snapshot_, TableEvaluationOptions::forTable(4, settings_));
    EXPECT_EQ(table.evaluated[2].computedValue, "15");
    // ... and a keep of 15 is right exactly where 15 was drawn at position 4.
    std::int64_t expected = 0;
    // The window is the last 300 draws; a hit weighs the square of its 1-based place, so a hit in
    // the window's third row adds 9.
    const std::size_t first = store_.history().size() - 300;
    for (std::size_t row = first; row < store_.history().size(); ++row)
        if (store_.history()[row].number(4) == 15)
            expected += static_cast<std::int64_t>((row - first + 1) * (row - first + 1));
    // This makes sure the random draws hold at least one 15, so the equality below is not
    // trivially 0 = 0.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(table.evaluated[2].result.statistics.rightSum, expected);
}

TEST_F(YansuanTest, OnlySelectedFormulasGetAComputedValue) {
    add(5, "L5A+1", true, 1);
    add(5, "L5A+2", true, 2);
    add(5, "L1L1L", true, 3);
    TableEvaluationOptions o = TableEvaluationOptions::forTable(5, settings_);
    // One flag per formula in stored order; the first is left out.
    o.selected = {false, true, true};
    const TableEvaluation r = evaluateTable(store_.db(), snapshot_, o);
    const int last = store_.history().back().number(5);
    EXPECT_EQ(r.evaluated[0].computedValue, "");
    // The value wraps into 1 to 15: with a last draw of 14, (14+1) % 15 + 1 gives 1, so 16 wraps
    // to 1.
    EXPECT_EQ(r.evaluated[1].computedValue, std::to_string((last + 2 - 1) % 15 + 1));
    // A formula that does not compile has no value, every period wrong, and its error.
    EXPECT_EQ(r.evaluated[2].computedValue, "");
    ASSERT_TRUE(r.evaluated[2].result.error);
    EXPECT_EQ(r.evaluated[2].result.statistics.score.rate, 0);
    EXPECT_EQ(r.evaluated[2].result.statistics.score.longestWrong, 300);
    // The zero rate of the failed formula is written to the table as well.
    EXPECT_EQ(loadFormulas(store_.db(), 5)[2].score->rate, 0);
}

TEST_F(YansuanTest, WorkerThreadsGiveTheSameResults) {
    std::vector<FormulaRecord> formulas;
    for (int k = 0; k < 50; ++k) {
        FormulaRecord f;
        // The 50 formulas vary their position and letter; every seventh ends in "/0", and every
        // other one is a kill.
        f.code = "L" + std::to_string(1 + k % 5) + static_cast<char>('A' + k % 10) + "*" + std::to_string(k) +
                 (k % 7 == 0 ? "/0" : "+L2L");
        f.kill = k % 2 == 0;
        formulas.push_back(f);
    }
    FormulaTask task;
    // perPeriod asks for per-period marks, so those can be compared too.
    task.perPeriod = true;
    WorkerPool pool(3);
    const auto one = evaluateFormulas(snapshot_, formulas, task);
    // The same work is done on one thread and on three workers, and every result must match
    // element by element.
    const auto three = evaluateFormulas(snapshot_, formulas, task, &pool);
    ASSERT_EQ(one.size(), three.size());
    for (std::size_t k = 0; k < one.size(); ++k) {
        EXPECT_EQ(one[k].periods.marks, three[k].periods.marks) << k;
        EXPECT_EQ(one[k].statistics.score, three[k].statistics.score) << k;
        EXPECT_EQ(one[k].nextNumber, three[k].nextNumber) << k;
    }
}

} // namespace
} // namespace kestrel

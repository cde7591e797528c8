/*
 * Tests that the rate column's tooltip compares each formula with chance, using the text
 * chanceText builds from the list's evaluation result. It also tests that the status label repeats
 * the current row's rate and tooltip, and that the label empties when another position's list is
 * shown. A model tester checks the list model throughout the test.
 */
#include "core/evaluate/chance_baseline.h"
#include "formula_book_fixture.h"
#include "ui/formula/formula_list_model.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

namespace kestrel::ui::test {
namespace {

class FormulaChanceStatusTest : public FormulaBookTest {
protected:
    QString toolTip(int row) {
        return window->formulaList().index(row, FormulaListModel::Rate).data(Qt::ToolTipRole).toString();
    }
};

TEST_F(FormulaChanceStatusTest, TheRateTooltipAndTheStatusLineCompareTheFormulaWithChance) {
    // L1A always names a drawable number; L1A-L1A-5 names -5, never drawn, so its kill is sure.
    seedFormulas(1, {"L1A", "L1A-L1A-5"});
    startShown();
    settle();
    // In Fatal mode the tester aborts at the first model inconsistency while the test runs.
    QAbstractItemModelTester tester(&window->formulaList(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    const FormulaList& list = window->workbench().list();
    for (int row = 0; row < 2; ++row) {
        const FormulaList::Result& result = list.resultAtRow(row);
        ASSERT_TRUE(result.evaluated);
        // The tooltip must be exactly chanceText applied to the row's own chance and rate.
        EXPECT_EQ(toolTip(row).toStdString(), chanceText(result.chance, result.statistics.score.rate));
    }
    // Only the start of the text is fixed; the rest depends on the random draws.
    EXPECT_TRUE(toolTip(0).startsWith("随机水平 93.3333%")) << toolTip(0).toStdString();
    EXPECT_TRUE(
        toolTip(1).startsWith("随机水平 100.0000%，提升 +0.0000 个百分点，单侧二项检验 p = 1.0000（0 期中对 0 期）"))
        << toolTip(1).toStdString();
    // Only the rate column has a tooltip.
    EXPECT_TRUE(window->formulaList().index(0, FormulaListModel::LongestWrong).data(Qt::ToolTipRole).isNull());

    auto* status = find<QLabel>("lblChance");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().isEmpty()) << "no formula chosen yet";
    // Clicking a cell makes its row current, and the label follows that row.
    clickCell(1, FormulaListModel::Rate);
    EXPECT_EQ(status->text(), "当前公式：正确率 " + cell(1, FormulaListModel::Rate) + "，" + toolTip(1));
    // Any column of a row chooses that row, not only the rate column.
    clickCell(0, FormulaListModel::LongestRight);
    EXPECT_EQ(status->text(), "当前公式：正确率 " + cell(0, FormulaListModel::Rate) + "，" + toolTip(0));

    // Another position's list has no formula chosen: the line empties.
    find<QRadioButton>("optXing2")->click();
    settle();
    EXPECT_TRUE(status->text().isEmpty()) << status->text().toStdString();
}

} // namespace
} // namespace kestrel::ui::test

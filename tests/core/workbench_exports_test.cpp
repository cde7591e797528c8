/*
 * Checks the workbooks the workbench's exports write into the data directory by reading each back
 * with the test XlsxWorkbook and comparing sheet names, rows, cell values and fills. The fixture's
 * four fixed draws and two position-1 formulas make every prediction known in advance, so the
 * history grid's formula columns can be checked cell by cell, while the formula list, error
 * values, detail list and a generic sheet are checked for their headers, rows and extent.
 */
#include "core/export/export_workbooks.h"
#include "core/store/settings_store.h"
#include "core/workbench/workbench.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::kBlueFill;
using test::kGreenFill;
using test::XlsxWorkbook;
using Row = std::vector<std::string>;

// Four draws and two formulas of position 1: a kill formula that strikes the last first number
// and a keep formula that keeps the last second one.
class WorkbenchExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        workbench.open(dir.path());
        test::HistoryBuilder()
            .add({1, 3, 5, 7, 9})
            .add({3, 5, 7, 9, 11})
            .add({3, 6, 8, 10, 12})
            .add({5, 7, 9, 11, 13})
            .storeInto(*workbench.store());
        for (const char* line : {"第一码=下期杀第一", "第二码=下期生第一"})
            ASSERT_TRUE(workbench.book().addTypedFormula(line).stored) << line;
    }

    test::TempDir dir;
    MemorySettingsStore settings;
    Workbench workbench{settings, 2};
};

TEST_F(WorkbenchExportsTest, TheHistoryGridWithoutFormulaColumnsHasThePeriodAndNumberColumnsOnly) {
    const std::filesystem::path path = workbench.exports().historyGrid(std::nullopt);
    EXPECT_EQ(path, dir / kHistoryGridWorkbook);
    const XlsxWorkbook book(path);
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"Sheet1"});
    EXPECT_EQ(book.row(0, 1), (Row{"期号", "第一", "第二", "第三", "第四", "第五"}));
    // Rows count from 1 with the header in row 1, so the first draw, period 2007001, is row 2 and
    // the fourth is row 5.
    EXPECT_EQ(book.row(0, 2), (Row{"2007001", "1", "3", "5", "7", "9"}));
    EXPECT_EQ(book.row(0, 5), (Row{"2007004", "5", "7", "9", "11", "13"}));
    // Five rows are the header and four draws; six columns are the period and the five numbers.
    EXPECT_EQ(book.lastRow(0), 5);
    EXPECT_EQ(book.lastColumn(0), 6);
}

TEST_F(WorkbenchExportsTest, FormulaColumnsCarryTheChineseHeadersAndTheGridsColours) {
    const XlsxWorkbook book(workbench.exports().historyGrid(FormulaRange{}));
    EXPECT_EQ(book.row(0, 1),
              (Row{"期号", "第一", "第二", "第三", "第四", "第五", "第一码=下期杀第一", "第二码=下期生第一"}));
    // Each row shows the number predicted for its own period: blue where that came true.
    struct Expected {
        int row;
        const char* kill;
        const char* killFill;
        const char* keep;
        const char* keepFill;
    };
    // Row r holds what period r-2 predicts, checked against period r-1. Row 4: the kill formula
    // takes period 2's first number 3, period 3's first is 3, so the kill fails and is green; the
    // keep formula takes period 2's second number 5 against that 3, green too. Row 5: kill 3
    // against first number 5 is blue; keep 6 against 5 is green.
    for (const Expected& e :
         {Expected{3, "1", kBlueFill, "3", kBlueFill}, Expected{4, "3", kGreenFill, "5", kGreenFill},
          Expected{5, "3", kBlueFill, "6", kGreenFill}}) {
        EXPECT_EQ(book.value(0, test::cellRef(e.row, 7)), e.kill) << e.row;
        EXPECT_EQ(book.fill(0, test::cellRef(e.row, 7)), e.killFill) << e.row;
        EXPECT_EQ(book.value(0, test::cellRef(e.row, 8)), e.keep) << e.row;
        EXPECT_EQ(book.fill(0, test::cellRef(e.row, 8)), e.keepFill) << e.row;
    }
    // Period 1 has no earlier draw to predict from, so its formula cell is not written at all.
    EXPECT_EQ(book.cells(0).count("G2"), 0u) << "the first period predicted nothing";
    EXPECT_EQ(book.fill(0, "B3"), "") << "the draw columns stay uncoloured";

    // A page: only the formulas it names, after the draw columns.
    const XlsxWorkbook page(workbench.exports().historyGrid(FormulaRange{1, 500}));
    EXPECT_EQ(page.lastColumn(0), 7);
    EXPECT_EQ(page.value(0, "G1"), "第二码=下期生第一");
    EXPECT_EQ(page.value(0, "G4"), "5");
}

TEST_F(WorkbenchExportsTest, TheFormulaListIsWrittenAsShownWithoutItsIdxColumn) {
    // Evaluating first gives the list the results the export writes.
    workbench.evaluation().evaluateNow();
    // With true the formula column shows the Chinese text; with false, below, it shows the stored
    // code.
    const std::filesystem::path path = workbench.exports().formulaList(true);
    EXPECT_EQ(path, dir / kFormulaListWorkbook);
    XlsxWorkbook book(path);
    EXPECT_EQ(book.row(0, 1), (Row{"序号", "公式", "种类", "生杀", "计算值", "正确率（加权算法）", "最大连错",
                                   "最大连对", "最后连错", "最后连对"}));
    const Row first = book.row(0, 2);
    // The kill formula's computed value 5 is the first number of the latest draw, period 2007004.
    EXPECT_EQ((Row(first.begin(), first.begin() + 5)), (Row{"1", "第一码=下期杀第一", "第一", "杀", "5"}));
    EXPECT_EQ(first[5], workbench.list().resultAtRow(0).rate);
    EXPECT_EQ(book.value(0, "D3"), "生");
    EXPECT_EQ(book.lastColumn(0), 10);
    for (const auto& [ref, cell] : book.cells(0))
        EXPECT_EQ(cell.fill, "") << ref;

    // Sorting changes the order of the rows shown, and the second export follows that order.
    workbench.list().sortBy(ListStatistic::Rate);
    const std::string firstShown = workbench.list().formulaAtRow(0).code;
    book = XlsxWorkbook(workbench.exports().formulaList(false));
    EXPECT_EQ(book.value(0, "B2"), firstShown) << "rows in the order shown, formulas in the stored form";
}

TEST_F(WorkbenchExportsTest, ErrorValuesGetASheetPerPositionInRankOrder) {
    // Each position gets the numbers 4, 9 and 1 in that order, with a value of the number times
    // the position, so the second sheet holds 8, 18 and 2.
    ErrorValues values;
    for (int p = 1; p <= 2; ++p) {
        ErrorValueTab& tab = values.tabs.emplace_back();
        tab.position = p;
        for (int n : {4, 9, 1})
            tab.ranked.push_back({n, n * p, 0, 0, false, false});
    }
    const std::filesystem::path path = workbench.exports().errorValues(values);
    EXPECT_EQ(path, dir / kErrorValuesWorkbook);
    const XlsxWorkbook book(path);
    EXPECT_EQ(book.sheetNames(), (std::vector<std::string>{"第1", "第2"}));
    EXPECT_EQ(book.row(1, 1), (Row{"排序序号", "号码", "杀留Err值（公式错误值）"}));
    // Rows keep the order of ranked: rank 1 is number 4 with 4 × 2 = 8, rank 3 is number 1 with 2.
    EXPECT_EQ(book.row(1, 2), (Row{"1", "4", "8"}));
    EXPECT_EQ(book.row(1, 4), (Row{"3", "1", "2"}));
    EXPECT_EQ(book.lastRow(0), 4);
}

TEST_F(WorkbenchExportsTest, TheDetailedResultListHasItsHeaderThenOneRowPerCountedFormula) {
    PredictionRequest request;
    request.upto = 1;
    const Prediction prediction = *workbench.calculation().predict(request);
    ASSERT_EQ(prediction.counted.size(), 2u);
    const XlsxWorkbook book(workbench.exports().detailList(prediction.counted));
    EXPECT_EQ(book.row(0, 1), (Row{"序号", "公式", "类型", "生杀", "结果"}));
    // The results are the latest draw's first number 5 and second number 7.
    EXPECT_EQ(book.row(0, 2), (Row{"1", "第一码=下期杀第一", "第一", "杀", "5"}));
    EXPECT_EQ(book.row(0, 3), (Row{"2", "第二码=下期生第一", "第一", "生", "7"}));
}

TEST_F(WorkbenchExportsTest, AnyOtherWindowsSheetGoesUnderItsWorkbookName) {
    Sheet steps;
    steps.header = {"期号", "当期号码", "计算式", "计算值(算下期)"};
    steps.rows = {
        {SheetCell::number(2007002), SheetCell::text("03 05 07 09 11"), SheetCell::text("3"), SheetCell::number(3)}};
    // The file name comes from the workbook constant and sits in the data directory; numeric cells
    // read back as their digits.
    const std::filesystem::path path = workbench.exports().sheet(kStepsWorkbook, steps);
    EXPECT_EQ(path, dir / "LSJS.xlsx");
    EXPECT_EQ(XlsxWorkbook(path).row(0, 2), (Row{"2007002", "03 05 07 09 11", "3", "3"}));
}

} // namespace
} // namespace kestrel

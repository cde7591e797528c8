/*
 * Tests the commands that export grids and lists to xlsx workbooks. Each export is written into
 * the data directory, read back with the workbook reader and compared cell by cell with the model
 * it came from. Each successful export is then passed to the desktop opener and reported on the
 * status line. The history grid asks for confirmation only while formula columns are shown. A path
 * that cannot be written produces a warning and opens nothing. The error-value window and the
 * detailed-list window export their own workbooks.
 */
#include "formula_book_fixture.h"
#include "support/xlsx_reader.h"
#include "ui/analysis/detail_list_window.h"
#include "ui/analysis/error_value_window.h"
#include "ui/formula/formula_list_model.h"
#include "ui/history/history_grid_model.h"
#include "ui/widgets/message_box.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace kestrel::ui::test {
namespace {

using kestrel::test::cellRef;
using kestrel::test::XlsxWorkbook;

// The exact question shown before the slow history export with formula columns.
constexpr const char* kWaitQuestion =
    "将本表导出到EXCEL，因为公式每一期验证数据较多可能需要数分钟，确认需要执行并等待吗？";

class ExportCommandsTest : public FormulaBookTest {
protected:
    // Every exported workbook is written directly into the fixture's data directory.
    std::filesystem::path workbook(const char* name) { return dir / name; }
    // The desktop was asked to show exactly this file, and the status line says where it went.
    void expectOpened(const char* name) {
        // The opener records each URL it is asked to show. The list is cleared afterwards, so the
        // next export is checked on its own.
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), workbook(name).string());
        EXPECT_EQ(window->statusBar()->currentMessage(), "已导出到 " + QString::fromStdString(workbook(name).string()));
        opener.opened.clear();
    }
    // The cell's background in the workbook as the grid colours it.
    static std::string fillOf(const QVariant& background) {
        if (!background.isValid())
            return {};
        // An invalid background means no fill (empty string), pure blue maps to the blue fill, and
        // any other colour counts as green.
        return background.value<QColor>() == QColor(0, 0, 255) ? kestrel::test::kBlueFill : kestrel::test::kGreenFill;
    }
};

TEST_F(ExportCommandsTest, TheHistoryGridAsksFirstOnlyWhileItShowsFormulaColumnsAndExportsWhatItShows) {
    // Two formulas in table 1 over 40 draws.
    seedFormulas(1, {"L1A", "L2A+3"}, 40);
    startShown();
    // With no formula columns shown, the export runs at once and writes six columns.
    click("cmdDcexl");
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << "no formula columns, no question";
    EXPECT_EQ(XlsxWorkbook(workbook("lishi.xlsx")).lastColumn(0), 6);
    expectOpened("lishi.xlsx");

    // Check1 adds one column per formula, which makes the next export ask first.
    find<QCheckBox>("Check1")->click();
    settle();
    // A false answer cancels the export. The workbook still has the six columns of the first
    // export, and nothing is opened.
    MessageBox::setNextAnswer(MessageBox::Answer{false, {}});
    click("cmdDcexl");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Question);
    EXPECT_EQ(MessageBox::shown()[0].title, "查询等待确认");
    EXPECT_EQ(MessageBox::shown()[0].text, kWaitQuestion);
    EXPECT_EQ(XlsxWorkbook(workbook("lishi.xlsx")).lastColumn(0), 6) << "Cancel exports nothing";
    EXPECT_TRUE(opener.opened.isEmpty());

    MessageBox::setNextAnswer(MessageBox::Answer{true, {}});
    // The menu action runs the same export as the button, and this time the answer confirms it.
    window->findChild<QAction*>("mnuDcls")->trigger();
    expectOpened("lishi.xlsx");
    const XlsxWorkbook book(workbook("lishi.xlsx"));
    const HistoryGridModel& grid = window->historyGrid();
    // Six base columns plus one per seeded formula.
    ASSERT_EQ(grid.columnCount(), 8);
    EXPECT_EQ(book.lastColumn(0), 8);
    // One header row plus one row per grid row.
    EXPECT_EQ(book.lastRow(0), grid.rowCount() + 1);
    // Formula column headers G and H hold the formulas' Chinese texts, in list order.
    EXPECT_EQ(book.value(0, "G1"), window->workbench().list().formulas()[0].chinese);
    EXPECT_EQ(book.value(0, "H1"), window->workbench().list().formulas()[1].chinese);
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QModelIndex cell = grid.index(row, column);
            // cellRef takes a 1-based row and column. Data starts on row 2, under the header.
            const std::string ref = cellRef(row + 2, column + 1);
            EXPECT_EQ(book.value(0, ref), cell.data().toString().toStdString()) << ref;
            EXPECT_EQ(book.fill(0, ref), fillOf(cell.data(Qt::BackgroundRole))) << ref;
        }
}

TEST_F(ExportCommandsTest, TheFormulaListIsExportedAsTheListShowsIt) {
    seedFormulas(1, {"L1A", "L2A+3", "L3A*2"}, 40);
    startShown();
    window->findChild<QAction*>("mnuDcexl")->trigger();
    expectOpened("gongshi.xlsx");
    const XlsxWorkbook book(workbook("gongshi.xlsx"));
    const FormulaListModel& list = window->formulaList();
    // Idx is the first column that is not exported, so its index equals the number of exported
    // columns.
    EXPECT_EQ(book.lastColumn(0), FormulaListModel::Idx) << "without the hidden idx column";
    EXPECT_EQ(book.lastRow(0), list.rowCount() + 1);
    // Row 1 holds the header texts, and each row below holds the displayed text of that list row.
    for (int column = 0; column < FormulaListModel::Idx; ++column) {
        EXPECT_EQ(book.value(0, cellRef(1, column + 1)),
                  list.headerData(column, Qt::Horizontal).toString().toStdString());
        for (int row = 0; row < list.rowCount(); ++row)
            EXPECT_EQ(book.value(0, cellRef(row + 2, column + 1)),
                      list.index(row, column).data().toString().toStdString())
                << row << "," << column;
    }
}

TEST_F(ExportCommandsTest, AWorkbookThatCannotBeWrittenIsReportedAndNothingIsOpened) {
    seedFormulas(1, {"L1A"}, 10);
    // A folder at the workbook's own path makes the write fail.
    std::filesystem::create_directories(dir / "lishi.xlsx" / "inside");
    startShown();
    click("cmdDcexl");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Warning);
    EXPECT_EQ(MessageBox::shown()[0].title, "导出失败");
    EXPECT_EQ(MessageBox::shown()[0].text,
              "无法写入文件 " + QString::fromStdString(workbook("lishi.xlsx").string()) + "：该路径是一个文件夹");
    EXPECT_TRUE(opener.opened.isEmpty());
    // The failed export leaves the folder and its contents in place.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "lishi.xlsx" / "inside"));
}

TEST_F(ExportCommandsTest, TheErrorValuesAndTheDetailedListExportFromTheirWindows) {
    // Position 1 kills 3 twice and 7 once (constant formulas name their number).
    seedFormulas(1, {"3", "3", "7"});
    startShown();
    // These options set up the analysis before Command23 opens the error-value window.
    find<QRadioButton>("Option5_0")->click();
    find<QRadioButton>("Option6_1")->click();
    click("Command23");
    auto* errors = window->findChild<ErrorValueWindow*>("ErrorValueWindow");
    ASSERT_NE(errors, nullptr);
    ASSERT_TRUE(errors->exportButton()->isEnabled());
    errors->exportButton()->click();
    expectOpened("ErrarrLei.xlsx");
    const XlsxWorkbook values(workbook("ErrarrLei.xlsx"));
    // One sheet per tab, named like the tab.
    EXPECT_EQ(values.sheetNames(), std::vector<std::string>{"第1"});
    // Row 1 is the header and rows 2 to 14 are the thirteen numbers never struck. The last two
    // rows are the struck numbers: 7 struck once, then 3 struck twice.
    EXPECT_EQ(values.row(0, 15), (std::vector<std::string>{"14", "7", "1"}));
    EXPECT_EQ(values.row(0, 16), (std::vector<std::string>{"15", "3", "2"}));

    errors->detailsButton()->click();
    // The detailed list opens as a child of the error-value window.
    auto* details = errors->findChild<DetailListWindow*>("DetailListWindow");
    ASSERT_NE(details, nullptr);
    details->exportButton()->click();
    expectOpened("gongshi.xlsx");
    const XlsxWorkbook list(workbook("gongshi.xlsx"));
    // One header row plus the three seeded formulas.
    EXPECT_EQ(list.lastRow(0), 4);
    // The third formula is the constant 7, stored with idx 3, so its Chinese text ends with 3.
    EXPECT_EQ(list.row(0, 4), (std::vector<std::string>{"3", "7=下期杀3", "第一", "杀", "7"}));
    // Closes the detail window so it is not left open after the test.
    details->close();
}

} // namespace
} // namespace kestrel::ui::test

/*
 * Tests the past-period list that Command12 builds after a confirming question. Every period is
 * ranked by the formulas of the previous periods and compared with the number drawn. The fixture
 * seeds three formulas and opens the window, and runCommand answers the question, clicks the
 * button and pumps events until the calculation stops computing past periods. The tests then check
 * the HistoryListWindow and its model, its position buttons, which apply only on query, and its
 * two xlsx exports, which the opener is asked to show.
 */
#include "core/store/database.h"
#include "core/store/store.h"
#include "formula_book_fixture.h"
#include "support/xlsx_reader.h"
#include "ui/report/history_list_model.h"
#include "ui/report/history_list_window.h"
#include "ui/widgets/grid_view.h"
#include "ui/widgets/message_box.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

namespace kestrel::ui::test {
namespace {

using kestrel::test::cellRef;
using kestrel::test::kBlueFill;
using kestrel::test::XlsxWorkbook;

// The question must appear word for word before the long calculation starts.
constexpr const char* kQuestion = "往期结果对照需要计算每一期的运算结果还要与开奖结果比较，所以运算比较复杂过程比较长，"
                                  "可能花费数十分钟，继续查询吗？";

class HistoryListTest : public FormulaBookTest {
protected:
    // Every period: 3 struck twice, 7 once, the other numbers not at all.
    void SetUp() override {
        FormulaBookTest::SetUp();
        // These three formulas give 3 a tally of two, 7 a tally of one and every other number a
        // tally of zero.
        seedFormulas(1, {"3", "3", "7"});
        startShown();
    }
    HistoryListWindow* listWindow() { return window->findChild<HistoryListWindow*>("HistoryListWindow"); }
    // Runs the command with the question answered; waits for its end.
    void runCommand(bool ok) {
        MessageBox::setNextAnswer(MessageBox::Answer{ok, {}});
        click("Command12");
        // The list is computed while events are processed, so the loop keeps processing them, for
        // at most 10 seconds, until computingPastPeriods() turns false.
        QDeadlineTimer deadline(10'000);
        while (window->workbench().calculation().computingPastPeriods() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(window->workbench().calculation().computingPastPeriods()) << "the past-period list did not finish";
    }
    QString shown(int row, int column) { return listWindow()->model().index(row, column).data().toString(); }
    // The row count of the Errarr table. It stays 0 after Cancel and holds 15 rows after the list
    // is built.
    std::int64_t errarrRows() {
        Statement count = window->store()->db().prepare("SELECT COUNT(*) FROM Errarr");
        count.step();
        return count.int64(0);
    }
};

TEST_F(HistoryListTest, CancelOnTheQuestionChangesNothing) {
    auto* progress = find<QProgressBar>("ProgressBar1");
    const int maximum = progress->maximum();
    runCommand(false);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Question);
    EXPECT_EQ(MessageBox::shown()[0].title, "查询等待确认");
    EXPECT_EQ(MessageBox::shown()[0].text, QString::fromUtf8(kQuestion));
    // Cancel leaves no list window, no past-period result, no Errarr rows and an unchanged
    // progress bar.
    EXPECT_EQ(listWindow(), nullptr);
    EXPECT_EQ(window->workbench().calculation().pastPeriods(), nullptr);
    EXPECT_EQ(errarrRows(), 0);
    EXPECT_EQ(progress->maximum(), maximum);
    EXPECT_TRUE(find<QPushButton>("Command12")->isEnabled());
}

TEST_F(HistoryListTest, OkShowsEachPeriodAgainstThePreviousRanking) {
    runCommand(true);
    HistoryListWindow* list = listWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), "历史开奖列表");
    EXPECT_TRUE(find<QPushButton>("Command12")->isEnabled());
    EXPECT_EQ(errarrRows(), 15);
    QAbstractItemModelTester tester(list->grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    const auto& history = window->workbench().history();
    const HistoryListModel& model = list->model();
    // Row r judges draw r + 1, because the first draw has no earlier ranking to be judged against.
    ASSERT_EQ(model.rowCount(), static_cast<int>(history.size()) - 1);
    // Tallies 0, 1 and 2: three per-tally columns.
    ASSERT_EQ(model.columnCount(), HistoryList::FirstPerTallyColumn + 3);
    EXPECT_EQ(model.headerData(HistoryList::FirstPerTallyColumn + 2, Qt::Horizontal).toString(), "2次");
    for (int row = 0; row < model.rowCount(); ++row) {
        const DrawRecord& judged = history[static_cast<std::size_t>(row + 1)];
        EXPECT_EQ(shown(row, HistoryList::PeriodColumn), QString::number(judged.period));
        const int drawn = judged.number(1);
        EXPECT_EQ(shown(row, HistoryList::DrawnColumn), QString::number(drawn));
        // The two struck numbers rank last, 3 at 15 and 7 at 14, and the rest keep number order
        // below them. For example, a drawn 5 ranks 5 - 1 = 4, and a drawn 10 ranks 10 - 2 = 8.
        const int rank = drawn == 3 ? 15 : drawn == 7 ? 14 : drawn - (drawn > 3) - (drawn > 7);
        EXPECT_EQ(shown(row, HistoryList::RankColumn), QString::number(rank)) << row;
        const QModelIndex blue = model.index(row, HistoryList::FirstOrderColumn + rank - 1);
        EXPECT_EQ(blue.data(Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 255));
        EXPECT_EQ(blue.data(Qt::DisplayRole).toString(), QString::number(drawn));
        // The cell after the blue one has no colour. With rank 15, rank % 15 wraps the check round
        // to the first order column.
        EXPECT_FALSE(model.index(row, HistoryList::FirstOrderColumn + rank % 15).data(Qt::BackgroundRole).isValid());
    }
    EXPECT_EQ(shown(0, HistoryList::FirstPerTallyColumn + 1), "07 ");
    EXPECT_EQ(shown(0, HistoryList::FirstPerTallyColumn + 2), "03 ");
}

TEST_F(HistoryListTest, PositionButtonsChangeNothingUntilTheQuery) {
    runCommand(true);
    HistoryListWindow* list = listWindow();
    ASSERT_NE(list, nullptr);
    const auto& history = window->workbench().history();
    ASSERT_TRUE(list->positionButton(1)->isChecked());

    list->positionButton(3)->click();
    // A position button only selects. The shown list stays on position 1 until the query button is
    // clicked.
    EXPECT_EQ(list->model().list().position(), 1);
    EXPECT_EQ(shown(0, HistoryList::DrawnColumn), QString::number(history[1].number(1)));
    EXPECT_EQ(list->windowTitle(), "历史开奖列表 — 排序来自第一类公式，表中为第一位开奖号");

    QAbstractItemModelTester tester(list->grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list->queryButton()->click();
    EXPECT_EQ(list->shownPosition(), 3);
    EXPECT_EQ(shown(0, HistoryList::DrawnColumn), QString::number(history[1].number(3)));
    EXPECT_EQ(list->windowTitle(), "历史开奖列表 — 排序来自第一类公式，表中为第三位开奖号");

    // A double click exports the list to Jieguo.xlsx.
    QSignalSpy doubleClicks(list, &HistoryListWindow::gridDoubleClicked);
    const QPoint cell = list->grid()->visualRect(list->grid()->model()->index(0, 0)).center();
    // A user's double click: press and release, then the second press arrives as a double click.
    QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
    // The press sequence must emit gridDoubleClicked exactly once and export exactly once.
    EXPECT_EQ(doubleClicks.count(), 1);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), (dir / "Jieguo.xlsx").string());
    EXPECT_EQ(XlsxWorkbook(dir / "Jieguo.xlsx").value(0, "B2"), std::to_string(history[1].number(3)));
}

TEST_F(HistoryListTest, TheExportButtonWritesTheListAsShownToPrint) {
    runCommand(true);
    HistoryListWindow* list = listWindow();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->exportButton()->isEnabled());
    list->exportButton()->click();

    const std::filesystem::path path = dir / "Print.xlsx";
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), path.string());
    EXPECT_EQ(window->statusBar()->currentMessage(), "已导出到 " + QString::fromStdString(path.string()));
    const XlsxWorkbook book(path);
    const HistoryListModel& model = list->model();
    // The sheet has one more row than the model, because its first row holds the headers.
    EXPECT_EQ(book.lastRow(0), model.rowCount() + 1);
    EXPECT_EQ(book.lastColumn(0), model.columnCount());
    EXPECT_EQ(book.value(0, "A1"), "期号");
    // cellRef takes a 1-based column, so model column FirstPerTallyColumn + 2 is sheet column
    // FirstPerTallyColumn + 3.
    EXPECT_EQ(book.value(0, cellRef(1, HistoryList::FirstPerTallyColumn + 3)), "2次");
    // The drawn number's ranking cells are blue, as in the grid.
    const int rank = model.index(0, HistoryList::RankColumn).data().toInt();
    // Sheet row 2 is model row 0, and column FirstOrderColumn + rank is model column
    // FirstOrderColumn + rank - 1, the blue cell.
    const std::string blue = cellRef(2, HistoryList::FirstOrderColumn + rank);
    EXPECT_EQ(book.fill(0, blue), kBlueFill);
    EXPECT_EQ(book.value(0, blue), model.index(0, HistoryList::DrawnColumn).data().toString().toStdString());
    // This is the model's drawn-number cell, which carries no fill.
    EXPECT_EQ(book.fill(0, cellRef(2, HistoryList::DrawnColumn + 1)), "");
    EXPECT_EQ(MessageBox::shown().size(), 1) << "only the question";
}

} // namespace
} // namespace kestrel::ui::test

/*
 * Drives the backtest window from the formula book window: it seeds kill formulas for two
 * positions, opens the window with the command button, runs it over a number of periods and checks
 * the per-period rows, the per-position summary and the rolling chart. A run is asynchronous, so
 * every check of results first waits in finish, which pumps the event loop until running() turns
 * false. The best formula method must pass through the sort settings window before the backtest
 * opens. Four ways of ending a run leave no rows: a stop, a closed window, a draw stored mid-run
 * and a verified period with no later draw.
 */
#include "core/workbench/workbench.h"
#include "formula_book_fixture.h"
#include "ui/analysis/backtest_rows_model.h"
#include "ui/analysis/backtest_summary_model.h"
#include "ui/analysis/backtest_window.h"
#include "ui/analysis/sort_settings_window.h"
#include "ui/widgets/message_box.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace kestrel::ui::test {
namespace {

class BacktestTest : public FormulaBookTest {
protected:
    // Position 1 kills 3 twice and 7 once, position 2 kills 2 and 5, over 60 draws; the window
    // starts on position 2 with the selected formulas' method.
    void SetUp() override {
        FormulaBookTest::SetUp();
        seedFormulas(1, {"3", "3", "7"});
        seedFormulas(2, {"2", "5"}, 0);
        startShown();
        // optXing2 makes position 2 the last one tested, so every run covers positions 1 and 2.
        find<QRadioButton>("optXing2")->click();
        // Option6_1 picks the selected formulas method; Option6_0 would send the command through
        // the sort settings window first.
        find<QRadioButton>("Option6_1")->click();
        settle();
    }
    BacktestWindow* backtest() { return window->findChild<BacktestWindow*>("BacktestWindow"); }
    bool shown() { return backtest() && backtest()->isVisible(); }
    // Lets the run hand back its end.
    void finish() {
        // Events are pumped in 10 ms slices for at most twenty seconds. A failed ASSERT here
        // returns only from finish, so the caller's later checks still run.
        QDeadlineTimer deadline(20'000);
        while (backtest()->running() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(backtest()->running()) << "the backtest did not finish";
    }
    void run(int periods) {
        backtest()->periodsField()->setValue(periods);
        backtest()->startButton()->click();
        // Checked right after the click, before any waiting: a started run disables start and
        // enables stop at once.
        EXPECT_FALSE(backtest()->startButton()->isEnabled());
        EXPECT_TRUE(backtest()->stopButton()->isEnabled());
        finish();
    }
    QString rowsCell(int row, int column) { return backtest()->rowsModel().index(row, column).data().toString(); }
    QString summaryCell(int row, int column) { return backtest()->summaryModel().index(row, column).data().toString(); }
};

TEST_F(BacktestTest, TheSelectedFormulasAreTestedPeriodByPeriodBesideChance) {
    click("cmdBacktest");
    ASSERT_TRUE(shown());
    EXPECT_TRUE(backtest()->variantLabel()->text().contains("第1至第2位，计算选中公式，截至最后一期的前一期"));
    run(30);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_TRUE(backtest()->startButton()->isEnabled());
    EXPECT_FALSE(backtest()->stopButton()->isEnabled());

    const std::vector<DrawRecord>& history = window->workbench().history();
    // 30 periods times 2 positions, with position 1 and position 2 alternating within each period.
    ASSERT_EQ(backtest()->rowsModel().rowCount(), 60);
    for (int row = 0; row < 60; ++row) {
        // Row 0 maps to the period 31 from the end and row 59 to the second-to-last. Each tested
        // period t is therefore scored against the draw of t + 1, and the last stored draw is only
        // ever a target.
        const std::size_t t = history.size() - 31 + static_cast<std::size_t>(row / 2);
        const int position = row % 2 + 1;
        const int drawn = history[t + 1].number(position);
        EXPECT_EQ(rowsCell(row, BacktestRowsModel::Period), QString::number(history[t].period)) << row;
        EXPECT_EQ(rowsCell(row, BacktestRowsModel::Position), QString::number(position)) << row;
        // Number 1, kept at position 1, is passed over at position 2 in favour of 3.
        EXPECT_EQ(rowsCell(row, BacktestRowsModel::Struck), position == 1 ? "3 7" : "2 5") << row;
        EXPECT_EQ(rowsCell(row, BacktestRowsModel::Kept), position == 1 ? "1" : "3") << row;
        EXPECT_EQ(rowsCell(row, BacktestRowsModel::Drawn), QString::number(drawn)) << row;
        // A kill is right when the next draw avoids every number struck at that position.
        const bool killRight = position == 1 ? drawn != 3 && drawn != 7 : drawn != 2 && drawn != 5;
        EXPECT_EQ(rowsCell(row, BacktestRowsModel::KillRight), killRight ? "对" : "错") << row;
        EXPECT_EQ(rowsCell(row, BacktestRowsModel::KeepHit), drawn == (position == 1 ? 1 : 3) ? "中" : "未中") << row;
    }

    ASSERT_EQ(backtest()->summaryModel().rowCount(), 2);
    EXPECT_EQ(summaryCell(0, BacktestSummaryModel::Periods), "30");
    // Two struck numbers out of 15 give 13/15 = 86.67 for a right kill, and one kept number gives
    // 1/15 = 6.67 for a hit.
    EXPECT_EQ(summaryCell(0, BacktestSummaryModel::KillChance), "86.67");
    EXPECT_EQ(summaryCell(1, BacktestSummaryModel::KeepChance), "6.67");
    EXPECT_FALSE(summaryCell(0, BacktestSummaryModel::KillP).isEmpty());

    // The chart: rolling rates and their chances at the chosen position, once 20 periods are in.
    QComboBox* position = backtest()->positionChoice();
    ASSERT_EQ(position->count(), 2);
    // Index 1 is position 2, as the title check below confirms.
    position->setCurrentIndex(1);
    const QList<QAbstractSeries*> series = backtest()->chart()->chart()->series();
    ASSERT_EQ(series.size(), 4);
    EXPECT_EQ(series[1]->name(), "杀对机会率");
    const auto* keepChance = static_cast<QLineSeries*>(series[3]);
    ASSERT_EQ(keepChance->count(), 11) << "periods 20..30, each over the 20 periods up to it";
    EXPECT_EQ(keepChance->at(0).x(), 20);
    // The kept number's chance of being drawn is 1/15, that is 100/15 percent.
    EXPECT_NEAR(keepChance->at(0).y(), 100.0 / 15, 1e-9);
    EXPECT_TRUE(backtest()->chart()->chart()->title().contains("第2位"));
}

TEST_F(BacktestTest, TheWalkIsTestedOnlyOnceTheSortSettingsAreConfirmed) {
    // Option6_0 chooses the best formula method, which opens the sort settings window instead of
    // the backtest.
    find<QRadioButton>("Option6_0")->click();
    click("cmdBacktest");
    auto* sort = window->findChild<SortSettingsWindow*>("SortSettingsWindow");
    ASSERT_NE(sort, nullptr);
    EXPECT_TRUE(sort->isVisible());
    // Closing the settings without confirming cancels the command, so no backtest window appears.
    sort->close();
    EXPECT_FALSE(shown());

    click("cmdBacktest");
    // The quota typed here reappears as K=2 in the variant label.
    sort->quotaField()->setText("2");
    sort->okButton()->click();
    ASSERT_TRUE(shown());
    EXPECT_TRUE(
        backtest()->variantLabel()->text().contains("最优公式法（K=2；正确率降序、最大连对降序、最后连对降序）"))
        << backtest()->variantLabel()->text().toStdString();
    run(10);
    // 10 periods times 2 positions.
    EXPECT_EQ(backtest()->rowsModel().rowCount(), 20);
}

TEST_F(BacktestTest, AStoppedRunShowsNothingAndRefusalsAreTold) {
    click("cmdBacktest");
    backtest()->startButton()->click();
    // Stopping takes effect at once: both the window and the workbench's calculation report not
    // running before any events are processed.
    backtest()->stopButton()->click();
    EXPECT_FALSE(backtest()->running());
    EXPECT_FALSE(window->workbench().calculation().backtesting());
    // The wait gives a stopped run the chance to hand back late results; none may show.
    QTest::qWait(200);
    EXPECT_EQ(backtest()->rowsModel().rowCount(), 0);
    EXPECT_TRUE(MessageBox::shown().isEmpty());

    // A run stopped by closing the window.
    backtest()->startButton()->click();
    // Closing the window must end the run in the workbench too.
    backtest()->close();
    EXPECT_FALSE(window->workbench().calculation().backtesting());

    // A draw stored while it runs: the results are not shown, and the window says why.
    click("cmdBacktest");
    backtest()->startButton()->click();
    const std::vector<std::string> numbers{"01", "02", "03", "04", "05"};
    Workbench& workbench = window->workbench();
    // Storing the next period while the run is going makes its results void, and they are dropped
    // with one message.
    ASSERT_TRUE(workbench.draws().storeDraw(std::to_string(workbench.draws().nextPeriod()->next), "2021-01-01", numbers));
    finish();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].text.contains("结果作废"));
    EXPECT_EQ(backtest()->rowsModel().rowCount(), 0);
    MessageBox::reset();

    // The verified period: none typed right, then the latest, which nothing follows.
    find<QRadioButton>("Option5_1")->click();
    find<QLineEdit>("Text3")->setText("abc");
    click("cmdBacktest");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].text, "历史记录中没有该期号");
    MessageBox::reset();
    // The latest stored period opens the window, but its run is refused because no draw follows it
    // to compare with.
    find<QLineEdit>("Text3")->setText(QString::number(window->workbench().history().back().period));
    click("cmdBacktest");
    ASSERT_TRUE(shown());
    run(10);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].text, "该期之后还没有开奖记录，无法与下期开奖号码对照");
    EXPECT_EQ(backtest()->rowsModel().rowCount(), 0);
}

} // namespace
} // namespace kestrel::ui::test

/*
 * Drives the search window through its own buttons and fields over a seeded random history.
 * Message boxes run in test mode, so each box is recorded and answered from a queue instead of
 * blocking. openSearch seeds the store, shows the main window and opens the search window with
 * seed 42. reopen closes and deletes the window, so values read afterwards come from saved
 * parameters rather than widget state. Runs report through the event loop, so tests call finishRun
 * before reading labels, pendingResults or the result model. expectRefused snapshots the visible
 * state around a click and demands that only one warning was added.
 */
#include "core/store/store.h"
#include "formula_book_fixture.h"
#include "support/history_builder.h"
#include "ui/search/search_commands.h"
#include "ui/search/search_window.h"
#include "ui/widgets/message_box.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeView>

namespace kestrel::ui::test {
namespace {

// Bounds every candidate passes.
const char* const kOpenBounds[] = {"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"};

class SearchWindowTest : public FormulaBookTest {
protected:
    // Test mode is switched on right after the fixture's setup, before any window can show a box.
    // From then on every prompt is recorded in MessageBox::shown() and answered by setNextAnswer.
    void SetUp() override {
        FormulaBookTest::SetUp();
        MessageBox::setTestMode(true);
    }

    // The main window over 120 random draws (or as many as given), with the search window opened
    // by its command.
    SearchWindow& openSearch(int draws = 120) {
        // The draws go into the store before startShown, so the main window loads them at start.
        // 120 draws are the default, and one test passes 2 to get too few.
        seed([draws](Store& store) { kestrel::test::HistoryBuilder().addRandom(draws, 7).storeInto(store); });
        startShown();
        return reopen();
    }
    SearchWindow& reopen() {
        // On the first call search is still null, so nothing is closed. On later calls the
        // deferred delete is flushed, so the command cannot hand back the closed window.
        if (search) {
            search->close();
            // The closed window goes now, as it would once the event loop ran: the command then
            // makes a new one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        click("Command22");
        // The window is fetched from SearchCommands after the click. Fixing the seed to 42 makes
        // the candidates repeatable, which the chance-rate test relies on when it builds a
        // SearchSpec with the same seed.
        search = window->findChild<SearchCommands*>()->searchWindow();
        EXPECT_NE(search, nullptr);
        search->setSeed(42);
        return *search;
    }
    void openBounds() {
        // The ten fields are filled in order from kOpenBounds, as lower/upper pairs. Field 0 with
        // field 1 is the rate range from 0 to 100, and the other pairs run from 0 to 32768.
        for (int i = 0; i < 10; ++i)
            search->boundField(i)->setText(QString::fromLatin1(kOpenBounds[i]));
    }
    // Lets the run finish: its reports arrive through the event loop.
    void finishRun() {
        // The 20-second deadline turns a run that never ends into a test failure rather than a
        // hang. After running() turns false, one more processEvents delivers the reports posted
        // last, and settle() lets the main window catch up.
        QDeadlineTimer deadline(20'000);
        while (search->running() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(search->running()) << "the run did not finish";
        QCoreApplication::processEvents();
        settle();
    }
    QStringList boundTexts() {
        QStringList texts;
        for (int i = 0; i < 10; ++i)
            texts << search->boundField(i)->text();
        return texts;
    }
    // Collects the formula-column text of every row in the result model, in row order.
    QStringList listed() {
        QStringList texts;
        const SearchResultsModel& model = search->resultModel();
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, SearchWindow::FormulaColumn).data().toString();
        return texts;
    }

    // Clicks button and expects it refused with a warning saying message: nothing runs, nothing is
    // locked, the bounds stay as they were.
    void expectRefused(QPushButton* button, const QString& message) {
        // The bounds, the tested count and the number of boxes shown are captured before the
        // click. Afterwards the tested label and bounds must match exactly, and the box count must
        // be one higher.
        const QStringList bounds = boundTexts();
        const QString tested = search->testedLabel()->text();
        const qsizetype shown = MessageBox::shown().size();
        button->click();
        ASSERT_EQ(MessageBox::shown().size(), shown + 1) << message.toStdString();
        EXPECT_EQ(MessageBox::shown().back().kind, MessageBox::Kind::Warning);
        EXPECT_EQ(MessageBox::shown().back().text, message);
        EXPECT_FALSE(search->running()) << message.toStdString();
        // Field 0 and the start button stand for all the controls a run would lock. Both must
        // still be enabled after a refusal.
        EXPECT_TRUE(search->boundField(0)->isEnabled());
        EXPECT_TRUE(search->startButton()->isEnabled());
        EXPECT_EQ(boundTexts(), bounds);
        EXPECT_EQ(search->testedLabel()->text(), tested);
    }

    SearchWindow* search = nullptr;
};

// Every one of the five positions shows the same default bounds: one list for kill and another for
// keep, compared as the field texts. The operand field starts at 8.
TEST_F(SearchWindowTest, EmptyStoreShowsTheDefaultBoundsOfEachCategory) {
    openSearch();
    const QStringList kill = {"93.8", "100", "0", "1", "48", "32768", "0", "0", "32", "32768"};
    const QStringList keep = {"12", "100", "0", "32", "2", "32768", "0", "0", "1", "32768"};
    for (int p = 1; p <= 5; ++p) {
        search->positionOption(p)->click();
        search->killOption()->click();
        EXPECT_EQ(boundTexts(), kill) << p;
        search->keepOption()->click();
        EXPECT_EQ(boundTexts(), keep) << p;
    }
    EXPECT_EQ(search->operandField()->text(), "8");
}

// Bounds are kept per position and per kill/keep choice. After reopening, position 3 keep shows
// the saved 15.5 and 20, while position 3 kill still has its default 93.8. The operand count set
// on position 4 is read back as 11.
TEST_F(SearchWindowTest, SavedBoundsAndOperandCountsComeBackAfterReopening) {
    openSearch();
    search->positionOption(3)->click();
    search->keepOption()->click();
    search->boundField(0)->setText("15.5");
    search->boundField(3)->setText("20");
    search->saveParametersButton()->click();
    search->positionOption(4)->click();
    search->operandScrollBar()->setValue(11); // saved at once, without the save button

    reopen();
    search->positionOption(3)->click();
    search->keepOption()->click();
    EXPECT_EQ(search->boundField(0)->text(), "15.5");
    EXPECT_EQ(search->boundField(3)->text(), "20");
    search->killOption()->click();
    EXPECT_EQ(search->boundField(0)->text(), "93.8") << "the kill bounds of position 3 are untouched";
    search->positionOption(4)->click();
    EXPECT_EQ(search->operandField()->text(), "11");
}

TEST_F(SearchWindowTest, SchemeCountsLoadAndThePlannedTotal) {
    openSearch();
    // Loading with nothing saved fills every scheme field with "0". Saving "abc" for position 2
    // stores something that loads back as "0", while the cleared field 1 is restored to 3 by the
    // load.
    search->loadSchemeButton()->click();
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(search->schemeField(p)->text(), "0") << "nothing saved reads as 0";

    search->schemeField(1)->setText("3");
    search->schemeField(2)->setText("abc");
    search->saveSchemeButton()->click();
    search->schemeField(1)->clear();
    search->loadSchemeButton()->click();
    EXPECT_EQ(search->schemeField(1)->text(), "3");
    EXPECT_EQ(search->schemeField(2)->text(), "0");

    // No formulas stored: holding 3 and adding 3 plan the same.
    search->holdModeOption()->click();
    EXPECT_EQ(search->totalLabel()->text(), "3");
    search->addModeOption()->click();
    EXPECT_EQ(search->totalLabel()->text(), "3");
}

// Position 2 keep with open bounds, target 4 and auto stop. Because every candidate passes, the
// run stops with four accepted and four tested. The first listed formula starts with the
// position-2 prefix.
TEST_F(SearchWindowTest, SearchStopsAtItsTargetAndAppendsWithTheSenseFound) {
    openSearch();
    // The tester is attached before the run, so every row the run inserts into the model is
    // checked for consistency as it happens.
    QAbstractItemModelTester tester(&search->resultModel());
    search->positionOption(2)->click();
    search->keepOption()->click();
    openBounds();
    search->targetField()->setText("4");
    search->autoStopCheck()->setChecked(true);
    search->startButton()->click();
    finishRun();
    EXPECT_EQ(search->pendingResults().size(), 4u);
    EXPECT_EQ(search->acceptedLabel()->text(), "4");
    EXPECT_EQ(search->testedLabel()->text(), "4") << "every candidate passes: four tested";
    ASSERT_EQ(listed().size(), 4);
    EXPECT_TRUE(listed().front().startsWith("[第二生]")) << listed().front().toStdString();
    EXPECT_FALSE(search->candidateField()->text().isEmpty());

    search->killOption()->click(); // shown when appending, but the formulas were found as keep
    search->appendButton()->click();
    ASSERT_FALSE(MessageBox::shown().isEmpty());
    EXPECT_EQ(MessageBox::shown().back().text, "公式追加完毕！");
    EXPECT_TRUE(search->pendingResults().empty());
    EXPECT_EQ(listed().size(), 4) << "the list keeps what was found";
    settle();
    // table(2) reads the stored formulas of position 2. None is marked kill, although the kill
    // option was selected when appending: the sense recorded at search time is what gets written.
    const std::vector<FormulaRecord> stored = table(2);
    ASSERT_EQ(stored.size(), 4u);
    for (const FormulaRecord& f : stored)
        EXPECT_FALSE(f.kill) << f.chinese;
    // Appending moves the workbench to position 2, and the count of existing formulas shown for
    // position 2 becomes 4.
    EXPECT_EQ(window->workbench().position(), 2);
    EXPECT_EQ(search->existingLabel(2)->text(), "4");
}

TEST_F(SearchWindowTest, SchemeRunInAddModeSearchesOnlyTheNumberedPositions) {
    openSearch();
    openBounds();
    // All five positions are saved with open bounds, so whichever position the scheme picks, any
    // candidate would pass.
    search->saveParametersButton()->click(); // position 1 kill: open bounds
    for (int p = 2; p <= 5; ++p) {
        search->positionOption(p)->click();
        openBounds();
        search->saveParametersButton()->click();
    }
    // Add mode with 3 for position 2 and nothing set elsewhere yields exactly three results, all
    // at position 2. Once finished, every scheme label is styled blue and resuming is disabled.
    search->addModeOption()->click();
    search->schemeField(2)->setText("3");
    search->schemeStartButton()->click();
    finishRun();
    ASSERT_EQ(search->pendingResults().size(), 3u);
    for (const SearchResult& result : search->pendingResults())
        EXPECT_EQ(result.position, 2);
    for (int p = 1; p <= 5; ++p)
        EXPECT_TRUE(search->schemeLabel(p)->styleSheet().contains("blue")) << p;
    EXPECT_FALSE(search->schemeResumeButton()->isEnabled()) << "finished";

    // A second run asks before dropping results not yet written.
    MessageBox::setNextAnswer(MessageBox::Answer{false, {}});
    search->schemeStartButton()->click();
    EXPECT_EQ(MessageBox::shown().back().text, "搜索结果尚未追加，是否清除？");
    EXPECT_FALSE(search->running());
    EXPECT_EQ(search->pendingResults().size(), 3u);
}

TEST_F(SearchWindowTest, ControlsAreLockedWhileARunRuns) {
    openSearch();
    openBounds();
    // With no auto stop the run keeps going, so the test waits up to 10 seconds for a first row,
    // checks that the tested count has grown, then pauses. finishRun waits until the pause has
    // taken effect.
    search->startButton()->click(); // no auto stop: runs until paused
    ASSERT_TRUE(search->running());
    EXPECT_FALSE(search->boundField(0)->isEnabled());
    EXPECT_FALSE(search->keepOption()->isEnabled());
    EXPECT_FALSE(search->schemeStartButton()->isEnabled());
    EXPECT_TRUE(search->pauseButton()->isEnabled());
    QDeadlineTimer deadline(10'000);
    while (search->resultModel().rowCount() == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GT(search->testedLabel()->text().toLongLong(), 0) << "reports arrive while it runs";
    search->pauseButton()->click();
    finishRun();
    EXPECT_TRUE(search->boundField(0)->isEnabled());
    EXPECT_TRUE(search->startButton()->isEnabled());
}

TEST_F(SearchWindowTest, AHoldOutIsKeptAndScoresTheFoundFormulasInASecondColumn) {
    openSearch();
    // The hold-out is off by default with 50 periods, and its result column stays hidden. Checking
    // it and setting 30 is saved at once, which the reopen confirms.
    EXPECT_FALSE(search->holdoutCheck()->isChecked()) << "off when nothing is stored";
    EXPECT_EQ(search->holdoutField()->value(), 50);
    EXPECT_TRUE(search->resultList()->isColumnHidden(SearchWindow::HoldoutColumn));
    search->holdoutCheck()->setChecked(true);
    search->holdoutField()->setValue(30);
    reopen(); // saved at once
    EXPECT_TRUE(search->holdoutCheck()->isChecked());
    EXPECT_EQ(search->holdoutField()->value(), 30);

    openBounds();
    search->targetField()->setText("3");
    search->autoStopCheck()->setChecked(true);
    search->startButton()->click();
    EXPECT_FALSE(search->holdoutField()->isEnabled()) << "fixed while the run runs";
    finishRun();
    ASSERT_EQ(search->pendingResults().size(), 3u);
    // After a hold-out run the extra column is shown with its own header. Both the rate and the
    // hold-out rate of each pending result are rendered with four decimals, row for row.
    EXPECT_FALSE(search->resultList()->isColumnHidden(SearchWindow::HoldoutColumn));
    EXPECT_EQ(search->resultModel().headerData(SearchWindow::HoldoutColumn, Qt::Horizontal).toString(), "验证正确率");
    for (int row = 0; row < 3; ++row) {
        const SearchResult& result = search->pendingResults()[static_cast<std::size_t>(row)];
        ASSERT_TRUE(result.holdoutRate);
        const SearchResultsModel& model = search->resultModel();
        EXPECT_EQ(model.index(row, SearchWindow::RateColumn).data().toString(),
                  QString::number(result.score.rate, 'f', 4));
        EXPECT_EQ(model.index(row, SearchWindow::HoldoutColumn).data().toString(),
                  QString::number(*result.holdoutRate, 'f', 4));
    }

    // 120 draws leave room to keep back at most 118.
    search->holdoutField()->setValue(119);
    search->startButton()->click();
    EXPECT_FALSE(search->running());
    EXPECT_EQ(MessageBox::shown().back().text, "保留验证的期数太多：历史只有 120 期，最多保留 118 期。");
}

TEST_F(SearchWindowTest, TheBarOfChanceAndTheSameSearchOnAShuffledHistory) {
    openSearch();
    EXPECT_FALSE(search->shuffledButton()->isEnabled()) << "nothing searched yet";
    const std::vector<DrawRecord> before = window->workbench().history();
    for (int i = 0; i < 10; ++i)
        search->boundField(i)->setText(QString::fromLatin1(kOpenBounds[i]));
    search->boundField(0)->setText("94");
    search->targetField()->setText("5");
    search->autoStopCheck()->setChecked(true);
    search->startButton()->click();
    finishRun();
    ASSERT_EQ(search->pendingResults().size(), 5u);
    const std::uint64_t tested = search->testedLabel()->text().toULongLong();
    // The spec is built by hand to match what the window ran: the same bounds (field 0 raised to
    // 94), shape, statistics and seed 42. chanceRates on it, with the tested count read from the
    // label, must then give exactly the bar text the window shows.
    SearchSpec spec;
    spec.category = {1, true};
    spec.shape = {8, 0};
    spec.bounds = {94, 100, 0, 32768, 0, 32768, 0, 32768, 0, 32768};
    spec.statistics = window->workbench().search().searchStatistics();
    spec.seed = 42;
    const ChanceRates rates = window->workbench().search().chanceRates(spec);
    EXPECT_EQ(search->chanceBarLabel()->text().toStdString(), selectionBarText(rates, tested));
    EXPECT_TRUE(search->chanceBarLabel()->text().startsWith("随机水平："));

    ASSERT_TRUE(search->shuffledButton()->isEnabled());
    search->shuffledButton()->click();
    finishRun();
    // shuffledSearchNow repeats the shuffled run synchronously with the same spec, tested count
    // and seed. The label must quote its accepted count next to the real 5.
    const SearchOutcome shuffled = window->workbench().search().shuffledSearchNow(spec, tested, 42, {});
    EXPECT_EQ(search->shuffledLabel()->text(),
              QStringLiteral("打乱历史后：%1 个候选公式中合格 %2 个（真实历史合格 5 个）")
                  .arg(tested)
                  .arg(shuffled.accepted));
    EXPECT_EQ(search->pendingResults().size(), 5u) << "the shuffled run finds nothing to keep";
    const std::vector<DrawRecord>& after = window->workbench().history();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i].values, before[i].values) << "the history stays as stored: " << i;
    // The store is reopened from its directory to show that the shuffled run left the saved
    // history alone, not just the copy in memory.
    Store reopened = Store::open(dir.path());
    ASSERT_EQ(reopened.history().size(), before.size());
    EXPECT_EQ(reopened.history().back().values, before.back().values);
}

TEST_F(SearchWindowTest, OptimisationRefusesAMissingSampleCountAndWritesTheBests) {
    openSearch();
    const QStringList before = boundTexts();
    // An empty sample count is refused with a warning, and the bounds stay as they were.
    search->sampleField()->clear();
    search->optimiseButton()->click();
    EXPECT_EQ(MessageBox::shown().back().kind, MessageBox::Kind::Warning);
    EXPECT_EQ(boundTexts(), before);

    search->sampleField()->setText("1");
    search->optimiseButton()->click();
    finishRun();
    const QStringList after = boundTexts();
    // With a single sample, bound fields 0, 3 and 4 take the values shown in current fields 0, 1
    // and 2, while the upper rate bound (field 1) is left as it was.
    EXPECT_EQ(after[0], search->currentField(0)->text()) << "one sample: its own rate";
    EXPECT_EQ(after[3], search->currentField(1)->text());
    EXPECT_EQ(after[4], search->currentField(2)->text());
    EXPECT_EQ(after[1], before[1]) << "the other bounds stay";
    EXPECT_GE(after[8].toInt(), 1);
}

// "所有公式类…并保存" runs on the pool: the window stays live with a stop, each position's bounds
// are saved as it is done, and the run ends on the last position.
TEST_F(SearchWindowTest, OptimisingEveryPositionRunsInTheBackgroundAndSavesEachPosition) {
    openSearch();
    // The confirmation is answered yes before the click. The click returns while the work runs:
    // pause is enabled and the button itself is disabled until the run ends.
    search->sampleField()->setText("200");
    MessageBox::setNextAnswer(MessageBox::Answer{true, {}});
    search->optimiseAllButton()->click();
    EXPECT_TRUE(search->running()) << "the click returns while the positions are sampled";
    EXPECT_TRUE(search->pauseButton()->isEnabled());
    EXPECT_FALSE(search->optimiseAllButton()->isEnabled());
    finishRun();
    EXPECT_TRUE(search->optimiseAllButton()->isEnabled());
    const SearchParameters parameters = window->workbench().search().searchParameters();
    // Only the kill bounds of each position are optimised and saved. The keep bounds stay at
    // defaultBounds(false), and position 5 is left selected as the last one done.
    for (int p = 1; p <= 5; ++p) {
        EXPECT_NE(parameters.bounds(p, true), defaultBounds(true)) << p;
        EXPECT_EQ(parameters.bounds(p, false), defaultBounds(false)) << p;
    }
    EXPECT_TRUE(search->positionOption(5)->isChecked());

    // Stopped at once: the run ends, and the positions not done keep their bounds.
    search->sampleField()->setText("1000000");
    MessageBox::setNextAnswer(MessageBox::Answer{true, {}});
    const SearchBounds fifth = parameters.bounds(5, true);
    search->optimiseAllButton()->click();
    search->pauseButton()->click();
    finishRun();
    EXPECT_EQ(window->workbench().search().searchParameters().bounds(5, true), fifth);
}

TEST_F(SearchWindowTest, WithTooFewDrawsNoRunStartsAndNoBoundIsSaved) {
    // Two draws are too few: the start, scheme, optimise and optimise-all buttons are each refused
    // with the same warning, and no position's kill bounds leave their defaults.
    openSearch(2); // a window of one period
    openBounds();
    search->schemeField(1)->setText("3");
    const QString tooFew = QStringLiteral("开奖历史不足，无法搜索公式");
    for (QPushButton* button :
         {search->startButton(), search->schemeStartButton(), search->optimiseButton(), search->optimiseAllButton()})
        expectRefused(button, tooFew);
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(window->workbench().search().searchParameters().bounds(p, true), defaultBounds(true)) << p;
}

TEST_F(SearchWindowTest, BoundsThatCanNeverBeMetAreRefusedAndTheResultsKept) {
    openSearch();
    openBounds();
    search->targetField()->setText("2");
    search->autoStopCheck()->setChecked(true);
    search->startButton()->click();
    finishRun();
    // These two pending results must survive every refusal below.
    ASSERT_EQ(search->pendingResults().size(), 2u);

    // A lower rate bound of 100 above an upper bound of 0 is refused before running.
    search->boundField(0)->setText("100");
    search->boundField(1)->setText("0");
    expectRefused(search->startButton(), QStringLiteral("正确率的下限高于上限"));
    search->boundField(0)->setText("0");
    search->boundField(1)->setText("100");
    search->boundField(4)->setText("500"); // the window holds the 119 periods after the first
    expectRefused(search->startButton(), QStringLiteral("最大连对的下限为500，而检索的窗口只有119期，没有公式能达到"));

    // A scheme run is refused at a position it would search, before asking about the results.
    search->positionOption(2)->click();
    openBounds();
    search->boundField(6)->setText("1");
    search->boundField(8)->setText("1");
    search->saveParametersButton()->click();
    search->addModeOption()->click();
    search->schemeField(2)->setText("3");
    expectRefused(search->schemeStartButton(),
                  QStringLiteral("第二类：最后连错和最后连对的下限不能都大于0：最后一期不是错就是对"));
    EXPECT_EQ(search->pendingResults().size(), 2u) << "nothing asked, nothing dropped";
}

TEST_F(SearchWindowTest, AutoStopWithoutAWholeCountIsRefused) {
    openSearch();
    openBounds();
    search->autoStopCheck()->setChecked(true);
    // An empty text, a non-number, zero and a negative number are each refused with the same
    // warning when auto stop is on, and no result is produced.
    for (const char* target : {"", "abc", "0", "-3"}) {
        search->targetField()->setText(QString::fromUtf8(target));
        expectRefused(search->startButton(), QStringLiteral("自动中止的合格公式数必须是大于0的整数，请重新输入。"));
        EXPECT_TRUE(search->pendingResults().empty()) << target;
    }
}

} // namespace
} // namespace kestrel::ui::test

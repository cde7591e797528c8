/*
 * Tests the workbench's backtest both on the calling thread through backtestNow and in the
 * background through startBacktest, whose progress and outcome reach a Run only when the test
 * drains the queued poster with runUntil. The first test checks that both forms give the same
 * struck and kept values row by row, and that the list's selection changes the result. The second
 * checks that a change of the history or the book during a run turns its outcome into an error
 * without results, that a cancelled run never reports, and that a refused prediction comes back as
 * the run's error.
 */
#include "core/analysis/backtest.h"
#include "core/workbench/workbench.h"
#include "support/history_builder.h"
#include "support/queued_poster.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// 120 draws; position 1 with four formulas (the second deselected in the list), position 2 with two.
class WorkbenchBacktest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory has to be open before anything below reaches workbench.store() or the
        // book.
        workbench.open(dir.path());
        test::HistoryBuilder().addRandom(120, 12).storeInto(*workbench.store());
        // Position 2 is filled first so that the later setPosition(1) leaves position 1 shown,
        // which is the list the deselect below acts on.
        workbench.setPosition(2);
        for (const char* line : {"第一码+第三码=下期杀第二", "第四码*3=下期杀第二"})
            ASSERT_TRUE(workbench.book().addTypedFormula(line).stored) << line;
        workbench.setPosition(1);
        for (const char* line :
             {"第一码+第二码=下期杀第一", "第三码*2=下期生第一", "第五码+1=下期杀第一", "第二码+第四码=下期杀第一"})
            ASSERT_TRUE(workbench.book().addTypedFormula(line).stored) << line;
        workbench.list().deselect(2);
        // Background callbacks are queued in the poster instead of being run, so nothing reaches a
        // Run until the test drains the queue.
        workbench.setPoster([this](std::function<void()> fn) { poster.post(std::move(fn)); });
        request.prediction.upto = 2;
        // With the fixture's 120 draws this request yields the 80 rows the first test expects.
        request.periods = 40;
    }

    // Starts a run and collects what it hands back.
    struct Run {
        std::vector<std::size_t> progress;
        std::size_t total = 0;
        std::optional<BacktestOutcome> outcome;
    };
    // Returns whether the run was accepted. The callbacks hold run by reference, so it has to
    // outlive every queued post that may still reach it.
    bool start(Run& run) {
        BacktestEvents events;
        events.progress = [&run](std::size_t done, std::size_t total) {
            run.progress.push_back(done);
            // total is overwritten on each report, so it ends as the total of the last one.
            run.total = total;
        };
        events.finished = [&run](const BacktestOutcome& o) { run.outcome = o; };
        return workbench.calculation().startBacktest(request, events);
    }

    test::TempDir dir;
    MemorySettingsStore settings;
    Workbench workbench{settings, 2};
    test::QueuedPoster poster;
    BacktestRequest request;
};

TEST_F(WorkbenchBacktest, TheBackgroundRunGivesWhatTheDirectOneGivesWithProgress) {
    const Parsed<Backtest> now = workbench.calculation().backtestNow(request);
    ASSERT_TRUE(now) << now.error;
    ASSERT_EQ(now.value->rows.size(), 80u);
    // The list's selection counts: without it position 1 strikes differently somewhere.
    workbench.list().selectAll();
    const Parsed<Backtest> allSelected = workbench.calculation().backtestNow(request);
    workbench.list().deselect(2);
    bool differs = false;
    for (std::size_t i = 0; i < now.value->rows.size(); ++i)
        differs |= now.value->rows[i].struck != allSelected.value->rows[i].struck;
    EXPECT_TRUE(differs);

    Run run;
    ASSERT_TRUE(start(run));
    EXPECT_TRUE(workbench.calculation().backtesting());
    EXPECT_FALSE(start(run)) << "one run at a time";
    test::runUntil(poster, [&] { return run.outcome.has_value(); });
    EXPECT_FALSE(workbench.calculation().backtesting());
    ASSERT_TRUE(run.outcome->results) << run.outcome->error.value_or("");
    ASSERT_EQ(run.outcome->results->rows.size(), now.value->rows.size());
    for (std::size_t i = 0; i < now.value->rows.size(); ++i) {
        EXPECT_EQ(run.outcome->results->rows[i].struck, now.value->rows[i].struck) << i;
        EXPECT_EQ(run.outcome->results->rows[i].kept, now.value->rows[i].kept) << i;
    }
    ASSERT_FALSE(run.progress.empty());
    // Progress counts never go back and the last one equals the total, so the final report marks
    // completion.
    EXPECT_TRUE(std::is_sorted(run.progress.begin(), run.progress.end()));
    EXPECT_EQ(run.progress.back(), run.total);
}

TEST_F(WorkbenchBacktest, AChangeWhileItRunsMakesItStaleAndACancelledRunSaysNothing) {
    Run stale;
    ASSERT_TRUE(start(stale));
    const std::vector<std::string> numbers{"01", "02", "03", "04", "05"};
    // Storing a draw while the run's work is still queued changes the history it was started on,
    // so its outcome is the stale error.
    ASSERT_TRUE(workbench.draws().storeDraw(std::to_string(workbench.draws().nextPeriod()->next), "2021-01-01", numbers));
    test::runUntil(poster, [&] { return stale.outcome.has_value(); });
    EXPECT_FALSE(stale.outcome->results);
    EXPECT_NE(stale.outcome->error.value_or("").find("结果作废"), std::string::npos);

    Run book;
    ASSERT_TRUE(start(book));
    // A change of the book alone makes the run stale as well.
    ASSERT_TRUE(workbench.book().addTypedFormula("第四码+2=下期杀第一").stored);
    test::runUntil(poster, [&] { return book.outcome.has_value(); });
    EXPECT_FALSE(book.outcome->results);

    Run cancelled;
    ASSERT_TRUE(start(cancelled));
    // The flag drops at once, so another run can start without draining the poster first.
    workbench.calculation().cancelBacktest();
    EXPECT_FALSE(workbench.calculation().backtesting());
    Run next;
    ASSERT_TRUE(start(next));
    test::runUntil(poster, [&] { return next.outcome.has_value(); });
    EXPECT_TRUE(next.outcome->results);
    EXPECT_FALSE(cancelled.outcome);
    // The cancelled run may have reported progress before the cancel, but it must never have
    // reported a count that reached the total.
    EXPECT_TRUE(cancelled.progress.empty() || cancelled.progress.back() < next.total);

    // A refusal comes back as the run's error.
    request.prediction.period = workbench.history().back().period;
    Run refused;
    ASSERT_TRUE(start(refused));
    test::runUntil(poster, [&] { return refused.outcome.has_value(); });
    EXPECT_EQ(refused.outcome->error, std::optional<std::string>(kNothingFollowsMessage));
}

} // namespace
} // namespace kestrel

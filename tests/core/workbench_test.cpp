/*
 * Tests the workbench end to end over a temporary data directory: stored draws and the history
 * snapshot, deletions with the compaction each one triggers, list flags across deletions,
 * predictions, the book version, direct and background evaluation and its paging, searches,
 * schemes and optimisation runs, the past-period list with its Errarr table, and the data
 * directory rule. Background jobs post their callbacks through the installed poster, and
 * QueuedPoster holds them until waitFor, runAll or runUntil is called, so a test can start another
 * job or change the workbench between a job's computing and its results being applied.
 */
#include "core/store/data_dir.h"
#include "core/store/database.h"
#include "core/store/settings_store.h"
#include "core/text/text_file.h"
#include "core/workbench/workbench.h"
#include "support/history_builder.h"
#include "support/queued_poster.h"
#include "support/random_book.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::QueuedPoster;
using test::runUntil;

// A workbench over a temporary data directory with 80 draws and three formulas of position 1.
class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        workbench.open(dir.path());
        test::HistoryBuilder().addRandom(80, 7).storeInto(*workbench.store());
        // Two kill formulas, L1A+L2A and L5A+1, with the keep formula L3A*2 between them; later
        // tests rely on this order of rows.
        for (const char* line : {"第一码+第二码=下期杀第一", "第三码*2=下期生第一", "第五码+1=下期杀第一"})
            ASSERT_TRUE(workbench.book().addTypedFormula(line).stored) << line;
        // Counts only finished compactions; tests reset or read it around the operation they
        // check.
        workbench.store()->compactionHook = [this](CompactionStep step) {
            if (step == CompactionStep::Replaced)
                ++compactions;
        };
    }

    // One computed value per listed row, in the order shown.
    std::vector<std::string> computedValues() {
        std::vector<std::string> values;
        for (int row = 0; row < workbench.list().size(); ++row)
            values.push_back(workbench.list().resultAtRow(row).value);
        return values;
    }

    test::TempDir dir;
    MemorySettingsStore settings;
    Workbench workbench{settings, 2};
    int compactions = 0;
};

TEST_F(WorkbenchTest, AStoredDrawIsInTheNextEvaluation) {
    workbench.evaluation().evaluateNow();
    const std::int64_t countedBefore = workbench.list().resultAtRow(0).statistics.total;
    // The handle identifies the history snapshot, so comparing handles tells whether it was
    // rebuilt.
    const HistoryHandle before = workbench.snapshot();

    const auto period = std::to_string(workbench.draws().nextPeriod()->next);
    const std::vector<std::string> numbers{"01", "02", "03", "04", "05"};
    ASSERT_TRUE(workbench.draws().storeDraw(period, "2020-01-02", numbers));
    EXPECT_NE(workbench.snapshot(), before);
    EXPECT_EQ(workbench.snapshot()->periodCount(), 81);
    // Two reads with no change between them return the same handle.
    EXPECT_EQ(workbench.snapshot(), workbench.snapshot()) << "rebuilt only when the history changed";

    workbench.evaluation().evaluateNow();
    EXPECT_GT(workbench.list().resultAtRow(0).statistics.total, countedBefore);
    // The kill formula L1A+L2A predicts 1+2 = 3 for the period after the typed draw.
    EXPECT_EQ(computedValues()[0], "3");

    // A number drawn twice is refused, and the history keeps its 81 draws.
    const std::vector<std::string> bad{"01", "01", "03", "04", "05"};
    EXPECT_FALSE(workbench.draws().storeDraw(std::to_string(workbench.draws().nextPeriod()->next), "2020-01-03", bad));
    EXPECT_EQ(workbench.history().size(), 81u);
}

TEST_F(WorkbenchTest, EachDeletionCompactsExactlyWhenItsRuleSays) {
    struct Case {
        const char* what;
        std::function<DeletionOutcome(Workbench&)> run;
        int deleted;
        int compactions;
    };
    // The cases run in order on one workbench. The draws go 80, 79, 77, 77, then
    // deleteDrawsAfter(2007070) removes periods 2007071 to 2007077, seven draws, leaving 70; the
    // formulas go 3, 3, 2, 2, 0, 0. A deletion of nothing still compacts for the count of draws
    // and for clearing the book, but not for a missing formula or when no formula is unselected.
    const Case cases[] = {
        {"Command3",
         [](Workbench& w) {
             // deleteLastDraw gives only a count, so the case wraps it without a warning.
             return DeletionOutcome{w.draws().deleteLastDraw(), std::nullopt};
         },
         1, 0},
        {"latest two draws", [](Workbench& w) { return w.draws().deleteLastDraws(2); }, 2, 1},
        {"no draws, still compacted", [](Workbench& w) { return w.draws().deleteLastDraws(0); }, 0, 1},
        {"after a period", [](Workbench& w) { return w.draws().deleteDrawsAfter(2007070); }, 7, 1},
        {"a missing formula", [](Workbench& w) { return w.book().deleteFormula(1, 99); }, 0, 0},
        {"a listed formula", [](Workbench& w) { return w.book().deleteFormulaAtRow(0, true); }, 1, 1},
        {"unselected, none are", [](Workbench& w) { return w.book().deleteWhereSelected(false); }, 0, 0},
        {"clear the book", [](Workbench& w) { return w.book().clearAllFormulas(); }, 2, 1},
        {"clear an empty book, still compacted", [](Workbench& w) { return w.book().clearAllFormulas(); }, 0, 1},
    };
    for (const Case& c : cases) {
        compactions = 0;
        // compactions was reset just before, so it counts this case alone.
        const DeletionOutcome outcome = c.run(workbench);
        EXPECT_EQ(outcome.deleted, c.deleted) << c.what;
        EXPECT_EQ(compactions, c.compactions) << c.what;
        EXPECT_FALSE(outcome.compactionWarning) << c.what;
    }
    EXPECT_EQ(workbench.history().size(), 70u);
    EXPECT_TRUE(workbench.list().empty());
}

TEST_F(WorkbenchTest, AFailedCompactionLeavesTheDeletionDoneAndSaysSo) {
    // Throwing once the copy is written makes the compaction fail after the draws were deleted.
    workbench.store()->compactionHook = [](CompactionStep step) {
        if (step == CompactionStep::CopyWritten)
            throw std::runtime_error("disk full");
    };
    const DeletionOutcome outcome = workbench.draws().deleteLastDraws(3);
    EXPECT_EQ(outcome.deleted, 3);
    ASSERT_TRUE(outcome.compactionWarning);
    EXPECT_NE(outcome.compactionWarning->find("disk full"), std::string::npos);
    EXPECT_EQ(workbench.history().size(), 77u);
    // The database agrees with the history in memory: the three draws are gone from both.
    EXPECT_EQ(loadHistory(workbench.store()->db()).size(), 77u);
}

TEST_F(WorkbenchTest, ListDeletionsKeepOrResetTheFlagsAsTheirCommandSays) {
    workbench.list().toggleRow(2); // flags: selected, selected, unselected
    // Deleting row 0 with true keeps the remaining flags, shifting them up one slot.
    workbench.book().deleteFormulaAtRow(0, true);
    EXPECT_EQ(workbench.list().flags().flags(), std::vector<bool>({true, false})) << "later flags moved up";

    // false deletes the unselected formulas: after the first deletion that is L5A+1, leaving L3A*2
    // selected.
    workbench.book().deleteWhereSelected(false);
    EXPECT_EQ(workbench.list().size(), 1);
    EXPECT_EQ(workbench.list().formulas()[0].code, "L3A*2");
    EXPECT_EQ(workbench.list().flags().flags(), std::vector<bool>({true}));
}

TEST_F(WorkbenchTest, APredictionCountsTheShownListsSelectionAndEveryFormulaElsewhere) {
    workbench.setPosition(2);
    for (const char* line : {"第二码+1=下期杀第二", "第二码+2=下期杀第二"})
        ASSERT_TRUE(workbench.book().addTypedFormula(line).stored);
    // toggleRow counts rows from 0, so position 2's first formula is unselected.
    workbench.list().toggleRow(0); // idx 1 of position 2 only
    PredictionRequest request;
    request.upto = 2;
    const Parsed<Prediction> p = workbench.calculation().predict(request);
    ASSERT_TRUE(p) << p.error;
    // Indexed by position, so slots 1 and 2 are used and slot 0 stays 0.
    int counted[3] = {};
    for (const CountedFormula& f : p.value->counted)
        ++counted[f.position];
    // Position 1's three formulas all count, because only the list shown applies its flags.
    EXPECT_EQ(counted[1], 3) << "position 1's idx 1 counts although idx 1 is unselected in the list shown";
    EXPECT_EQ(counted[2], 1);
    EXPECT_EQ(workbench.list().size(), 2) << "the list shown is left as it was";
}

TEST_F(WorkbenchTest, ChangesOfTheBookBumpItsVersion) {
    const std::uint64_t start = workbench.bookVersion();
    // A refused line leaves the book as it was.
    EXPECT_TRUE(workbench.book().addTypedFormula("这不是公式").refusal);
    workbench.evaluation().evaluateNow(); // scores written back are no change of the book
    workbench.setPosition(2);
    EXPECT_EQ(workbench.bookVersion(), start);

    writeFileBytes(dir / "book.txt", "第二码+1=下期杀第二\n第三码+2=下期生第三\n");
    // The first line goes to position 2's table and the second to position 3's; one import bumps
    // the version once.
    const ImportReport report = workbench.book().importFormulaFile(dir / "book.txt");
    EXPECT_EQ(report.stored, 2);
    EXPECT_EQ(workbench.bookVersion(), start + 1);
    // The list shows position 2, whose table gained one formula.
    EXPECT_EQ(workbench.list().size(), 1) << "the current table was listed again";
    // The last line ends in a keep form, so the window's sense becomes keep.
    EXPECT_FALSE(workbench.killFlag()) << "the sense follows the last suffix-form line";

    // Removing formula 1 of position 3 is a change of the book even though the list does not show
    // that table.
    workbench.book().deleteFormula(3, 1);
    EXPECT_EQ(workbench.bookVersion(), start + 2);
    // A missing file throws, and the version stays where it was.
    EXPECT_THROW(workbench.book().importFormulaFile(dir / "missing.txt"), std::runtime_error);
    EXPECT_EQ(workbench.bookVersion(), start + 2);
}

// Counts each kind of evaluation event; events() binds this, so the object has to outlive the
// posts of its run.
struct Counted {
    int listEvaluated = 0;
    int periodBlocks = 0;
    int finished = 0;
    EvaluationEvents events() {
        return {[this] { ++listEvaluated; }, [this](std::span<const PeriodColumn>) { ++periodBlocks; },
                [this] { ++finished; }};
    }
};

TEST_F(WorkbenchTest, AStaleEvaluationIsDroppedAndTheLatestOneApplied) {
    QueuedPoster poster;
    workbench.setPoster([&poster](std::function<void()> fn) { poster.post(std::move(fn)); });

    Counted first, second;
    // true asks for per-period results as well as the list's.
    workbench.evaluation().startEvaluation(true, first.events());
    // waitFor takes the total number of posts so far: 3 here, then 5 and 7 below.
    poster.waitFor(3); // its list results, one block of per-period results, its end: all computed
    // Starting again while the first run's posts are still queued makes them stale; without
    // per-period results the second run posts two more.
    workbench.evaluation().startEvaluation(false, second.events());
    EXPECT_TRUE(workbench.evaluation().evaluating());
    poster.waitFor(5);
    poster.runAll();

    // The first run's queued callbacks are run but dropped, so none of its counters moves.
    EXPECT_EQ(first.listEvaluated + first.periodBlocks + first.finished, 0) << "stale results are not applied";
    EXPECT_EQ(second.listEvaluated, 1);
    EXPECT_EQ(second.finished, 1);
    EXPECT_FALSE(workbench.evaluation().evaluating());
    EXPECT_EQ(computedValues().size(), 3u);
    EXPECT_TRUE(workbench.list().resultAtRow(0).evaluated);

    // A change through the workbench makes a running evaluation stale as well.
    Counted third;
    workbench.evaluation().startEvaluation(false, third.events());
    // The third run has posted its list results and its end when the position changes.
    poster.waitFor(7);
    workbench.setPosition(1);
    poster.runAll();
    EXPECT_EQ(third.listEvaluated + third.finished, 0);
    // The list shows position 1 again and has no results, since the third run's were dropped.
    EXPECT_FALSE(workbench.list().resultAtRow(0).evaluated);
}

TEST_F(WorkbenchTest, TheBackgroundEvaluationGivesWhatTheDirectOneGives) {
    QueuedPoster poster;
    workbench.setPoster([&poster](std::function<void()> fn) { poster.post(std::move(fn)); });
    Counted counted;
    workbench.evaluation().startEvaluation(false, counted.events());
    // Without per-period results the run posts two callbacks, its list results and its end.
    poster.waitFor(2);
    poster.runAll();
    const std::vector<std::string> background = computedValues();
    // evaluateNow returns its results directly, one per listed formula in the order shown.
    const std::vector<EvaluatedFormula> direct = workbench.evaluation().evaluateNow();
    ASSERT_EQ(direct.size(), background.size());
    for (std::size_t k = 0; k < direct.size(); ++k)
        EXPECT_EQ(direct[k].computedValue, background[k]) << k;
}

// Records what an evaluation in the background hands back.
struct Recorded {
    int listEvaluated = 0;
    int finished = 0;
    // One entry per posted block, in posting order; columns() joins them.
    std::vector<std::vector<PeriodColumn>> blocks;
    EvaluationEvents events() {
        return {[this] { ++listEvaluated; },
                [this](std::span<const PeriodColumn> block) { blocks.emplace_back(block.begin(), block.end()); },
                [this] { ++finished; }};
    }
    std::vector<PeriodColumn> columns() const {
        std::vector<PeriodColumn> all;
        for (const auto& block : blocks)
            all.insert(all.end(), block.begin(), block.end());
        return all;
    }
};

// Compares each column's ordinal and each cell's number and verdict, naming the column and row
// that differ.
void expectSameColumns(const std::vector<PeriodColumn>& got, const std::vector<PeriodColumn>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].ordinal, expected[k].ordinal);
        ASSERT_EQ(got[k].cells.size(), expected[k].cells.size());
        for (std::size_t row = 0; row < got[k].cells.size(); ++row) {
            EXPECT_EQ(got[k].cells[row].number, expected[k].cells[row].number) << got[k].ordinal << " row " << row;
            EXPECT_EQ(got[k].cells[row].verdict, expected[k].cells[row].verdict) << got[k].ordinal << " row " << row;
        }
    }
}

TEST(WorkbenchPages, TheHistoryGridsColumnsComeAPageAtATime) {
    test::RandomBookWorkbench book(60, 1200, 1);
    Workbench& workbench = book.workbench;
    QueuedPoster poster;
    workbench.setPoster([&poster](std::function<void()> fn) { poster.post(std::move(fn)); });

    // The list and the page from 501: formulas 501..1000 in blocks of 256.
    Recorded whole;
    // The third argument is the page's first formula counted from 1, while periodColumns takes a
    // zero-based offset and a count: 501 to 1000 is periodColumns(500, 500), which arrives as
    // blocks of 256 and 244.
    workbench.evaluation().startEvaluation(true, whole.events(), 501);
    runUntil(poster, [&] { return whole.finished == 1; });
    EXPECT_EQ(whole.listEvaluated, 1);
    ASSERT_EQ(whole.blocks.size(), 2u);
    EXPECT_EQ(whole.blocks[0].size(), 256u);
    expectSameColumns(whole.columns(), workbench.evaluation().periodColumns(500, 500));

    // Another page alone once the list has its results; a first ordinal past the last page's
    // is drawn back to it.
    Recorded page;
    // 1150 lies within the last page, which starts at 1001 and holds the remaining 200 of the 1200
    // formulas, so it is compared with periodColumns(1000, 200).
    workbench.evaluation().startPageEvaluation(1150, page.events());
    runUntil(poster, [&] { return page.finished == 1; });
    EXPECT_EQ(page.listEvaluated, 0) << "the list is not evaluated again";
    expectSameColumns(page.columns(), workbench.evaluation().periodColumns(1000, 200));

    // After a change of the list its results are gone: the page brings the list's evaluation along.
    workbench.setPosition(1);
    Recorded afterChange;
    workbench.evaluation().startPageEvaluation(1, afterChange.events());
    runUntil(poster, [&] { return afterChange.finished == 1; });
    // setPosition dropped the list's results, so this page run evaluates the list once more.
    EXPECT_EQ(afterChange.listEvaluated, 1);
    expectSameColumns(afterChange.columns(), workbench.evaluation().periodColumns(0, 500));
}

// A kill search with wide bounds and a fixed seed, so two runs with the same limits test the same
// candidates in the same order.
SearchSpec lenientKillSearch(const Workbench& workbench) {
    SearchSpec spec;
    spec.category = {1, true};
    spec.bounds = {90, 100, 0, 32768, 0, 32768, 0, 32768, 0, 32768};
    spec.statistics = workbench.search().searchStatistics();
    spec.seed = 3;
    return spec;
}

TEST_F(WorkbenchTest, ABackgroundSearchFindsWhatTheDirectOneFinds) {
    QueuedPoster poster;
    workbench.setPoster([&poster](std::function<void()> fn) { poster.post(std::move(fn)); });
    const SearchSpec spec = lenientKillSearch(workbench);
    // The last limit ends the run after 3000 tested candidates, which the outcome reports as
    // reaching the target.
    const SearchLimits limits{0, std::nullopt, 3000};
    std::vector<std::string> found;
    std::optional<SearchOutcome> finished;
    SearchEvents events;
    events.progress = [&](const SearchProgress& p) {
        for (const SearchResult& r : p.accepted)
            found.push_back(r.code);
    };
    events.searchFinished = [&](const SearchOutcome& outcome) { finished = outcome; };
    ASSERT_TRUE(workbench.search().startSearch(spec, limits, events));
    EXPECT_TRUE(workbench.search().searching());
    // While a search runs, both a second search and an optimisation are refused.
    EXPECT_FALSE(workbench.search().startSearch(spec, limits, {})) << "one search at a time";
    EXPECT_FALSE(workbench.search().startOptimisation(spec, 20, {}));
    runUntil(poster, [&] { return finished.has_value(); });
    EXPECT_FALSE(workbench.search().searching());
    EXPECT_EQ(finished->tested, 3000u);
    EXPECT_TRUE(finished->targetReached);

    std::vector<std::string> direct;
    workbench.search().searchNow(spec, limits, [&](const SearchProgress& p) {
        for (const SearchResult& r : p.accepted)
            direct.push_back(r.code);
    });
    EXPECT_FALSE(direct.empty());
    // With the same spec and seed the accepted codes match in the same order.
    EXPECT_EQ(found, direct);
}

TEST_F(WorkbenchTest, AStoppedSearchStillSaysItEnded) {
    QueuedPoster poster;
    workbench.setPoster([&poster](std::function<void()> fn) { poster.post(std::move(fn)); });
    std::optional<SearchOutcome> finished;
    SearchEvents events;
    events.searchFinished = [&](const SearchOutcome& outcome) { finished = outcome; };
    ASSERT_TRUE(workbench.search().startSearch(lenientKillSearch(workbench), {}, events)); // no limit: runs until stopped
    // Stopping a search with no limit still posts its finish, with stopped set.
    workbench.search().stopSearch();
    runUntil(poster, [&] { return finished.has_value(); });
    EXPECT_TRUE(finished->stopped);
    EXPECT_FALSE(workbench.search().searching());
}

TEST_F(WorkbenchTest, ClosingTheWorkbenchStopsItsSearch) {
    QueuedPoster poster;
    {
        Workbench other(settings, 2);
        other.open(dir.path());
        other.setPoster([&poster](std::function<void()> fn) { poster.post(std::move(fn)); });
        // other is destroyed at the end of the block while its search runs; the poster outlives it
        // and its queue is never drained.
        ASSERT_TRUE(other.search().startSearch(lenientKillSearch(other), {}, {}));
    } // returns only once the search has stopped; what it posted is never run
}

// Errarr by number: total, kill and keep tallies.
std::array<std::array<int, 3>, 16> errarr(Workbench& workbench) {
    // Indexed by num from 0 to 15; at() throws for a num outside that range.
    std::array<std::array<int, 3>, 16> rows{};
    Statement read = workbench.store()->db().prepare("SELECT num, ETrrcount, Errcount, Trrcount FROM Errarr");
    while (read.step())
        rows.at(static_cast<std::size_t>(read.integer(0))) = {read.integer(1), read.integer(2), read.integer(3)};
    return rows;
}

TEST_F(WorkbenchTest, ThePastPeriodListCountsTheSelectedFormulasAndLeavesTheLatestPeriodInErrarr) {
    // toggleRow counts from 0, so row 1 is the keep formula L3A*2.
    workbench.list().toggleRow(1); // the keep formula takes no part
    const std::shared_ptr<const PastPeriods> now = workbench.calculation().pastPeriodsNow();
    // The synchronous result is kept, and pastPeriods() returns that same object.
    ASSERT_EQ(workbench.calculation().pastPeriods(), now);
    ASSERT_EQ(now->periods.size(), 80u);

    // The latest period: L1A+L2A and L5A+1 each kill one number.
    const DrawRecord& latest = workbench.history().back();
    // Wraps a sum into 1 to 15: 14 + 13 = 27 gives (26 % 15) + 1 = 12.
    const auto number = [](int value) { return static_cast<std::size_t>((value - 1) % 15 + 1); };
    std::array<int, 16> expected{};
    ++expected[number(latest.number(1) + latest.number(2))];
    ++expected[number(latest.number(5) + 1)];
    const auto stored = errarr(workbench);
    for (std::size_t n = 1; n <= 15; ++n) {
        EXPECT_EQ(now->last.total[n], expected[n]) << n;
        // Errarr's three tallies are total, kill and keep; keep is 0 because the only keep formula
        // is unselected.
        EXPECT_EQ(stored[n], (std::array<int, 3>{expected[n], expected[n], 0})) << n;
    }

    // The same in the background, with progress; one run at a time.
    QueuedPoster poster;
    workbench.setPoster([&poster](std::function<void()> fn) { poster.post(std::move(fn)); });
    std::optional<PastOutcome> outcome;
    std::vector<std::size_t> progress;
    PastPeriodEvents events;
    events.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 2u);
        progress.push_back(done);
    };
    events.finished = [&](const PastOutcome& o) { outcome = o; };
    ASSERT_TRUE(workbench.calculation().startPastPeriods(events));
    EXPECT_TRUE(workbench.calculation().computingPastPeriods());
    EXPECT_FALSE(workbench.calculation().startPastPeriods({}));
    runUntil(poster, [&] { return outcome.has_value(); });
    EXPECT_FALSE(workbench.calculation().computingPastPeriods());
    EXPECT_FALSE(outcome->error);
    ASSERT_TRUE(outcome->results);
    // The background result replaces the kept one, and pastPeriods() now returns that object.
    EXPECT_EQ(workbench.calculation().pastPeriods(), outcome->results);
    // A single report, of the whole total.
    EXPECT_EQ(progress, std::vector<std::size_t>{2});
    for (std::size_t i = 0; i < now->periods.size(); ++i)
        EXPECT_EQ(outcome->results->periods[i].ranking, now->periods[i].ranking) << i;
}

TEST_F(WorkbenchTest, ABackgroundSchemeRunTellsEachPosition) {
    QueuedPoster poster;
    workbench.setPoster([&poster](std::function<void()> fn) { poster.post(std::move(fn)); });
    SchemeSpec scheme;
    // Only position 2 gets a target, 2 in Add mode over the current formula counts, and the run
    // accepts two results there.
    scheme.targets = schemeTargets({"", "2", "", "", ""}, SchemeMode::Add, workbench.search().formulaCounts());
    // Every position uses the same wide bounds.
    scheme.bounds.fill(lenientKillSearch(workbench).bounds);
    scheme.statistics = workbench.search().searchStatistics();
    std::vector<std::string> told;
    std::optional<SchemeState> finished;
    SearchEvents events;
    events.positionStarted = [&](int p) { told.push_back("start " + std::to_string(p)); };
    events.positionDone = [&](int p) { told.push_back("done " + std::to_string(p)); };
    events.progress = [&](const SearchProgress& p) {
        for (const SearchResult& r : p.accepted)
            told.push_back("found at " + std::to_string(r.position));
    };
    events.schemeFinished = [&](const SchemeState& state) { finished = state; };
    ASSERT_TRUE(workbench.search().startScheme(scheme, {}, events));
    runUntil(poster, [&] { return finished.has_value(); });
    // The finished state points one past the fifth position.
    EXPECT_EQ(finished->position, 6);
    const std::vector<std::string> expected = {"start 1", "done 1", "start 2", "found at 2", "found at 2", "done 2",
                                               "start 3", "done 3", "start 4", "done 4",     "start 5",    "done 5"};
    // Each position is told as started and done even without results, in order 1 to 5.
    EXPECT_EQ(told, expected);
}

TEST_F(WorkbenchTest, TheSearchCountsTheCurrentPeriodWhateverTheSettings) {
    // The fixture's settings exclude the current period, which the search statistics must ignore
    // while taking the window length and weighting as they are.
    ASSERT_TRUE(workbench.currentSettings().excludeCurrent);
    const StatisticsOptions options = workbench.search().searchStatistics();
    EXPECT_FALSE(options.excludeCurrent);
    EXPECT_EQ(options.window, workbench.currentSettings().windowLength());
    EXPECT_EQ(options.weighted, workbench.currentSettings().weighted);
    // Only position 1 has formulas, the fixture's three.
    EXPECT_EQ(workbench.search().formulaCounts(), (std::array<int, 5>{3, 0, 0, 0, 0}));
}

TEST_F(WorkbenchTest, OptimisingAllPositionsSavesTheBoundsOfOneSense) {
    // An operand count saved for position 2 before the run.
    workbench.search().searchParameters().saveOperandCount(2, 5);
    // Optimises the kill bounds of every position on the calling thread and saves each one.
    const std::array<SearchBounds, 5> saved = workbench.search().optimiseAllPositions(true, 30, 11, 0);
    const SearchParameters parameters = workbench.search().searchParameters();
    for (int p = 1; p <= 5; ++p) {
        const SearchBounds& bounds = saved[static_cast<std::size_t>(p - 1)];
        EXPECT_EQ(parameters.bounds(p, true), bounds) << p;
        EXPECT_EQ(parameters.bounds(p, false), defaultBounds(false)) << p;
        EXPECT_NE(bounds, defaultBounds(true)) << p;
        EXPECT_GE(bounds[8], 1.0f);
        // The bounds not proposed stay as they were.
        for (const std::size_t kept : {1u, 2u, 5u, 6u, 9u})
            EXPECT_EQ(bounds[kept], defaultBounds(true)[kept]) << p << " bound " << kept;
    }
    // The run leaves position 2's saved operand count at 5.
    EXPECT_EQ(settings.read(kSettingsApplication, "1", "text2"), "8");
    EXPECT_EQ(settings.read(kSettingsApplication, "2", "text2"), "5");
}

// "所有公式类…并保存" on the pool saves what the same run here and now saves, position by
// position as each is done; a stop leaves the positions not yet done as they were.
TEST_F(WorkbenchTest, OptimisingAllPositionsOnThePoolSavesTheSameBoundsAndStops) {
    QueuedPoster poster;
    workbench.setPoster([&poster](std::function<void()> fn) { poster.post(std::move(fn)); });
    // The direct run gives the bounds the pool run must match; resetting to the defaults
    // afterwards makes every save by the pool run visible.
    const std::array<SearchBounds, 5> expected = workbench.search().optimiseAllPositions(true, 30, 11, 0);
    for (int p = 1; p <= 5; ++p)
        workbench.search().searchParameters().saveBounds(p, true, defaultBounds(true));

    std::vector<int> started;
    std::vector<int> saved;
    std::optional<int> done;
    SearchEvents events;
    events.positionStarted = [&](int p) { started.push_back(p); };
    events.positionOptimised = [&](int p, const SearchBounds& bounds) {
        saved.push_back(p);
        EXPECT_EQ(bounds, expected[static_cast<std::size_t>(p - 1)]) << p;
        // The bounds are already saved when positionOptimised is told.
        EXPECT_EQ(workbench.search().searchParameters().bounds(p, true), bounds) << "saved as soon as done";
    };
    events.allPositionsOptimised = [&](int positions) { done = positions; };
    ASSERT_TRUE(workbench.search().startOptimiseAllPositions(true, 30, 11, 0, events));
    EXPECT_TRUE(workbench.search().searching());
    // Refused while the first run is going, even with the same arguments.
    EXPECT_FALSE(workbench.search().startOptimiseAllPositions(true, 30, 11, 0, events)) << "one search job at a time";
    runUntil(poster, [&] { return done.has_value(); });
    EXPECT_EQ(*done, 5);
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(saved, started);

    // Stopped while the first position samples (a million candidates): nothing is saved.
    for (int p = 1; p <= 5; ++p)
        workbench.search().searchParameters().saveBounds(p, true, defaultBounds(true));
    done.reset();
    saved.clear();
    ASSERT_TRUE(workbench.search().startOptimiseAllPositions(true, 1000000, 11, 0, events));
    workbench.search().stopSearch();
    runUntil(poster, [&] { return done.has_value(); });
    // The finish is still told after a stop, with the number of positions done.
    EXPECT_EQ(*done, 0);
    EXPECT_TRUE(saved.empty());
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(workbench.search().searchParameters().bounds(p, true), defaultBounds(true)) << p;
}

TEST(DataDirectory, OptionThenEnvironmentThenTheProgramsOwnDirectory) {
    struct Case {
        std::optional<std::string> option;
        const char* environment;
        const char* expected;
    };
    // A non-empty option wins; an empty option counts as none, and an empty or null environment
    // falls back to the program's directory.
    const Case cases[] = {
        {"/from/option", "/from/env", "/from/option"}, {std::nullopt, "/from/env", "/from/env"},
        {std::string(), "/from/env", "/from/env"},     {std::nullopt, "", "/program"},
        {std::nullopt, nullptr, "/program"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveDataDir(c.option, c.environment, "/program"), c.expected)
            << c.option.value_or("-") << " " << (c.environment ? c.environment : "null");
}

} // namespace
} // namespace kestrel

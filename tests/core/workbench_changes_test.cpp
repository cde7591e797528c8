/*
 * Checks how the workbench tells its observers about changes, with Recorder keeping every Changes
 * value it is handed. Each operation is expected to be told exactly once, after it completes, with
 * at least the changes it touched and never Busy, while an operation that changed nothing is not
 * told at all. An online update started through Silent never finishes by itself, so the second
 * test can check that every change of the history or the book is refused meanwhile, and that the
 * update's start and its end on reopening are each told as Busy.
 */
#include "core/workbench/workbench.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Keeps what each notification said.
struct Recorder : WorkbenchObserver {
    std::vector<Changes> told;
    void workbenchChanged(Changes changes) override { told.push_back(changes); }
};

// A fetcher that never answers: the online update it serves runs until the store is reopened.
struct Silent : PageFetcher {
    // Done is never called, so the update stays running until the workbench stops it.
    void fetch(const std::string&, const FetchLimits&, Done) override {}
    void cancel() override {}
};

class WorkbenchChanges : public ::testing::Test {
protected:
    void SetUp() override {
        workbench.open(dir.path());
        test::HistoryBuilder().addRandom(40, 3).storeInto(*workbench.store());
        // The builder writes into the store; reloading makes those draws the history the tests
        // read.
        workbench.store()->reloadHistory();
        ASSERT_TRUE(workbench.book().addTypedFormula("第一码+第二码=下期杀第一").stored);
        // Added after the setup so that the setup's own changes are not recorded.
        workbench.addObserver(recorder);
    }
    // recorder is declared after workbench and so destroyed before it; removing it here takes it
    // out while it still exists.
    void TearDown() override { workbench.removeObserver(recorder); }

    // The result of nextPeriod() is dereferenced unchecked, so this needs a history that has a
    // next period, as the fixture's 40 draws give.
    std::string nextPeriod() { return std::to_string(workbench.draws().nextPeriod()->next); }

    test::TempDir dir;
    MemorySettingsStore settings;
    Workbench workbench{settings, 1};
    Recorder recorder;
    const std::vector<std::string> numbers{"01", "02", "03", "04", "05"};
};

// Every operation is told once, when it is complete, with what it touched; an operation that
// changed nothing is not told at all.
TEST_F(WorkbenchChanges, EachOperationIsToldOnceWithWhatItTouched) {
    struct Case {
        const char* what;
        std::function<void()> operation;
        std::vector<Change> touched; // empty: nothing is told
    };
    // The cases run in order on one workbench, so each sees what the earlier ones left: formula 1
    // of table 1 is deleted while the list shows position 2, and only Book is required for it.
    const Case cases[] = {
        {"a typed draw",
         [&] { ASSERT_TRUE(workbench.draws().storeDraw(nextPeriod(), "2024-01-01", numbers)); },
         {Change::History}},
        {"a refused draw", [&] { ASSERT_FALSE(workbench.draws().storeDraw("x", "2024-01-01", numbers)); }, {}},
        {"the last draws deleted", [&] { workbench.draws().deleteLastDraws(2); }, {Change::History, Change::List}},
        {"a typed formula",
         [&] { ASSERT_TRUE(workbench.book().addTypedFormula("第三码+1=下期杀第一").stored); },
         {Change::Book, Change::List}},
        {"a refused formula", [&] { ASSERT_TRUE(workbench.book().addTypedFormula("第一尾数+abc").refusal); }, {}},
        {"another position", [&] { workbench.setPosition(2); }, {Change::List}},
        {"a formula deleted", [&] { workbench.book().deleteFormula(1, 1); }, {Change::Book}},
        {"a setting", [&] { workbench.settings().toggleWeighted(); }, {Change::Settings}},
        {"the store opened again", [&] { workbench.open(dir.path()); }, {Change::History, Change::Book, Change::List}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so the checks see only what this operation told.
        recorder.told.clear();
        c.operation();
        if (c.touched.empty()) {
            EXPECT_TRUE(recorder.told.empty());
            continue;
        }
        ASSERT_EQ(recorder.told.size(), 1u);
        // Only presence is checked: a notification may carry more than the listed changes, though
        // never Busy.
        for (Change change : c.touched)
            EXPECT_TRUE(recorder.told[0].has(change)) << static_cast<unsigned>(change);
        EXPECT_FALSE(recorder.told[0].has(Change::Busy));
    }
}

// While an online update runs, the workbench itself refuses every change of the history and the
// book, whoever asks, and says why; the update's start and end are told as the busy state.
TEST_F(WorkbenchChanges, ChangesAreRefusedWhileAnOnlineUpdateRuns) {
    Silent silent;
    // Silent ignores the fetch, so the address is never contacted and the update does not end on
    // its own.
    ASSERT_TRUE(workbench.online().startHistoryUpdate(silent, {"http://127.0.0.1:9/", 3, 2026}, {}));
    ASSERT_EQ(recorder.told.size(), 1u);
    EXPECT_TRUE(recorder.told[0].has(Change::Busy));
    EXPECT_TRUE(workbench.updatingOnline());

    const std::size_t draws = workbench.history().size();
    const int formulas = workbench.list().size();
    // storeDraw and addTypedFormula report the refusal in their results; every operation in the
    // list below throws BusyError instead.
    const Parsed<DrawRecord> draw = workbench.draws().storeDraw(nextPeriod(), "2024-01-01", numbers);
    EXPECT_FALSE(draw);
    EXPECT_EQ(draw.error, kOnlineUpdateBusyMessage);
    const TypedEntryResult typed = workbench.book().addTypedFormula("第三码+1=下期杀第一");
    ASSERT_TRUE(typed.refusal);
    EXPECT_EQ(typed.refusal->message, kOnlineUpdateBusyMessage);
    const SearchResult result{"L1A+1", "第一码+1=下期杀第一", 1, true, {}, std::nullopt};
    const std::vector<std::function<void()>> refused = {
        [&] { workbench.draws().deleteLastDraw(); },
        [&] { workbench.draws().deleteLastDraws(1); },
        [&] { workbench.draws().deleteDrawsAfter(0); },
        [&] { workbench.book().deleteFormula(1, 1); },
        [&] { workbench.book().deleteWhereSelected(true); },
        [&] { workbench.book().clearAllFormulas(); },
        [&] { workbench.book().importFormulaFile(dir / "none.txt"); },
        [&] {
            workbench.search().writeSearchResults({&result, 1}, ResultWrite::Append, ResultPath::Manual);
        },
    };
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_THROW(refused[i](), BusyError) << i;
    EXPECT_EQ(workbench.history().size(), draws);
    EXPECT_EQ(workbench.list().size(), formulas);
    // The only notification is still the update's start.
    EXPECT_EQ(recorder.told.size(), 1u) << "nothing changed";

    // Reopening ends the update, which is told as a second Busy notification, and changes are
    // accepted again afterwards.
    workbench.open(dir.path()); // stops the update
    EXPECT_FALSE(workbench.updatingOnline());
    ASSERT_EQ(recorder.told.size(), 2u);
    EXPECT_TRUE(recorder.told[1].has(Change::Busy));
    EXPECT_TRUE(workbench.book().addTypedFormula("第三码+1=下期杀第一").stored);
}

} // namespace
} // namespace kestrel

/*
 * Tests runSearch and runScheme. runSearch scores seeded candidates on a WorkerPool from a start
 * index and reports progress in blocks, each report carrying the results newly accepted. It ends
 * at a target count, a limit on candidates tested, or a stop request. runScheme runs such searches
 * position by position and returns a SchemeState from which a paused run resumes. The fixture
 * compares every run against acceptedOneByOne, a serial scoring of the same candidates, so any
 * thread count must accept the same candidates in index order. Window placement, hold-out scoring
 * and scheme target parsing are tested as well.
 */
#include "core/evaluate/evaluator.h"
#include "core/search/formula_search.h"
#include "support/history_builder.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Bounds that about one kill candidate in three meets over this history.
constexpr SearchBounds kLenientKill = {93, 100, 0, 32768, 0, 32768, 0, 32768, 0, 32768};

class SearchRun : public ::testing::Test {
protected:
    // Position 1 as a kill, with 8 operands and a fixed seed, so every run draws the same
    // candidate sequence.
    SearchSpec spec(int position = 1) const {
        SearchSpec s;
        s.category = {position, true};
        s.shape = {8, std::nullopt};
        s.bounds = kLenientKill;
        s.statistics = {300, false, true};
        s.seed = 2024;
        return s;
    }

    // The candidates a search over spec accepts among the first `count`, found one by one.
    std::vector<std::uint64_t> acceptedOneByOne(const SearchSpec& s, std::uint64_t count) const {
        // Scores on the same history, category and statistics as the search, so its accepted
        // indices are what a correct search must report.
        CandidateScorer scorer(*history, s.category, s.statistics);
        std::vector<std::uint64_t> accepted;
        for (std::uint64_t k = 0; k < count; ++k)
            if (withinBounds(scorer.score(makeCandidate(s.shape, s.seed, k)), s.bounds))
                accepted.push_back(k);
        return accepted;
    }

    struct Collected {
        SearchOutcome outcome;
        std::vector<SearchResult> results;
        std::vector<SearchProgress> reports;
    };

    // Gathers every report and appends each report's accepted results in arrival order. When
    // stopAfterReport is given, a stop is requested after the first report. Otherwise the token
    // comes from a local source that is never stopped.
    Collected run(const SearchSpec& s, const SearchLimits& limits, WorkerPool& on,
                  std::stop_source* stopAfterReport = {}) {
        Collected c;
        std::stop_source never;
        c.outcome =
            runSearch(*history, s, limits, on, stopAfterReport ? stopAfterReport->get_token() : never.get_token(),
                      [&](const SearchProgress& p) {
                          c.reports.push_back(p);
                          c.results.insert(c.results.end(), p.accepted.begin(), p.accepted.end());
                          if (stopAfterReport)
                              stopAfterReport->request_stop();
                      });
        return c;
    }

    // 600 random periods from seed 5. The hold-out test rebuilds these records with the same
    // arguments to compare against them.
    HistoryHandle history = HistorySnapshot::build(test::HistoryBuilder().addRandom(600, 5).records());
    WorkerPool one{1};
    WorkerPool two{2};
};

// Only code, chinese text and score are compared; position, kill and holdoutRate are not.
bool sameResults(const std::vector<SearchResult>& a, const std::vector<SearchResult>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].code != b[i].code || a[i].chinese != b[i].chinese || !(a[i].score == b[i].score))
            return false;
    return true;
}

TEST_F(SearchRun, ASeededRunAcceptsTheSameFormulasOnAnyNumberOfThreads) {
    // The fields are the count already tested, an optional accepted-count target and an optional
    // limit on the total tested. Here the run tests candidates 0 to 4999 with no target.
    const SearchLimits limits{0, std::nullopt, 5000};
    const Collected single = run(spec(), limits, one);
    const Collected pair = run(spec(), limits, two);
    EXPECT_EQ(single.outcome.tested, 5000u);
    EXPECT_EQ(pair.outcome.tested, 5000u);
    // With no target given, reaching the test limit still sets targetReached.
    EXPECT_TRUE(single.outcome.targetReached);
    EXPECT_GT(single.results.size(), 100u);
    EXPECT_TRUE(sameResults(single.results, pair.results));
    // The outcome's accepted count must equal the results delivered through reports, so no report
    // was lost.
    EXPECT_EQ(single.outcome.accepted, static_cast<int>(single.results.size()));

    // Exactly the candidates that pass one by one, in their order.
    const std::vector<std::uint64_t> expected = acceptedOneByOne(spec(), 5000);
    ASSERT_EQ(single.results.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Candidate c = makeCandidate(spec().shape, spec().seed, expected[i]);
        EXPECT_EQ(single.results[i].code, codeText(c));
        EXPECT_EQ(single.results[i].chinese, chineseText(c, 1, true, TextForm::Prefix));
        EXPECT_EQ(single.results[i].position, 1);
        EXPECT_TRUE(single.results[i].kill);
    }
}

TEST_F(SearchRun, TheTargetStopsTheSearchAtTheCandidateThatMetIt) {
    // More than 300 accepted candidates are needed so that every target tried below can be met
    // within 2000 candidates.
    const std::vector<std::uint64_t> expected = acceptedOneByOne(spec(), 2000);
    ASSERT_GT(expected.size(), 300u);
    for (const int target : {1, 7, 300}) {
        const Collected c = run(spec(), {0, target, std::nullopt}, two);
        EXPECT_TRUE(c.outcome.targetReached);
        EXPECT_EQ(c.outcome.accepted, target);
        EXPECT_EQ(c.results.size(), static_cast<std::size_t>(target));
        // tested ends just past the candidate that met the target: if the first accepted index
        // were 4, a target of 1 would give tested 5.
        EXPECT_EQ(c.outcome.tested, expected[static_cast<std::size_t>(target - 1)] + 1) << target;
        // The last report ends with the candidate that met the target, as the one just tested.
        ASSERT_FALSE(c.reports.empty());
        EXPECT_EQ(c.reports.back().tested, c.outcome.tested);
        ASSERT_TRUE(c.reports.back().last);
        EXPECT_EQ(c.reports.back().last->chinese, c.results.back().chinese);
    }
    // A target of none accepted, or a limit already passed, tests nothing.
    EXPECT_EQ(run(spec(), {0, 0, std::nullopt}, two).outcome.tested, 0u);
    // Start 40 with limit 40: the limit counts from index 0, so no candidate is left to test.
    EXPECT_EQ(run(spec(), {40, std::nullopt, 40}, two).outcome.tested, 40u);
}

TEST_F(SearchRun, ReportsCoverEveryCandidateInOrder) {
    const Collected c = run(spec(), {100, std::nullopt, 3100}, two);
    // Candidates 100 to 3099 must arrive in at least two reports.
    ASSERT_GE(c.reports.size(), 2u) << "the first blocks are small";
    std::uint64_t previous = 100;
    for (const SearchProgress& p : c.reports) {
        EXPECT_GT(p.tested, previous);
        previous = p.tested;
        // Each report's last candidate is index tested - 1, the newest one scored, so reports are
        // cut at candidate boundaries in order.
        ASSERT_TRUE(p.last);
        const Candidate last = makeCandidate(spec().shape, spec().seed, p.tested - 1);
        EXPECT_EQ(p.last->chinese, chineseText(last, 1, true, TextForm::Prefix));
    }
    EXPECT_EQ(previous, 3100u);
}

TEST_F(SearchRun, AStoppedSearchGoesOnWhereItStopped) {
    const Collected whole = run(spec(), {0, 400, std::nullopt}, two);
    std::stop_source stop;
    // Stopped after its first report, this run has met only part of the target of 400.
    const Collected first = run(spec(), {0, 400, std::nullopt}, two, &stop);
    EXPECT_TRUE(first.outcome.stopped);
    EXPECT_FALSE(first.outcome.targetReached);
    EXPECT_LT(first.outcome.accepted, 400);
    // Resumes from the stopped run's tested count with the rest of the target; joined with the
    // first part, its results must match an uninterrupted run.
    const Collected rest = run(spec(), {first.outcome.tested, 400 - first.outcome.accepted, std::nullopt}, two);
    std::vector<SearchResult> joined = first.results;
    joined.insert(joined.end(), rest.results.begin(), rest.results.end());
    EXPECT_TRUE(sameResults(joined, whole.results));
    EXPECT_EQ(rest.outcome.tested, whole.outcome.tested);
}

TEST_F(SearchRun, AHoldOutIsReproducibleOnAnyThreadCount) {
    SearchSpec held = spec();
    // Holds out the latest 60 periods: candidates are accepted on the earlier ones and also rated
    // on these 60.
    held.holdout = 60;
    const SearchLimits limits{0, 40, std::nullopt};
    const Collected single = run(held, limits, one);
    const Collected pair = run(held, limits, two);
    ASSERT_EQ(single.results.size(), 40u);
    EXPECT_TRUE(sameResults(single.results, pair.results));
    EXPECT_EQ(single.outcome.tested, pair.outcome.tested);
    for (std::size_t i = 0; i < single.results.size(); ++i) {
        ASSERT_TRUE(single.results[i].holdoutRate);
        EXPECT_EQ(single.results[i].holdoutRate, pair.results[i].holdoutRate) << i;
    }
    // The same limits without a hold-out give results with no holdoutRate.
    EXPECT_FALSE(run(spec(), limits, two).results.front().holdoutRate) << "no hold-out, no second score";
}

TEST_F(SearchRun, AHoldOutAcceptsOnTheEarlierPeriodsAndScoresTheLatest) {
    constexpr int kHeld = 60;
    SearchSpec held = spec();
    held.holdout = kHeld;
    // Candidates 0 to 1499 are tested.
    const Collected c = run(held, {0, std::nullopt, 1500}, two);

    // Accepted as a search of the history without its latest 60 periods accepts.
    const std::vector<DrawRecord> draws = test::HistoryBuilder().addRandom(600, 5).records();
    // The full records without their last 60 rows: acceptance must match a plain search of this
    // shorter history.
    const HistoryHandle earlier = HistorySnapshot::build(std::span(draws).first(draws.size() - kHeld));
    CandidateScorer scorer(*earlier, held.category, held.statistics);
    std::vector<std::uint64_t> expected;
    for (std::uint64_t k = 0; k < 1500; ++k)
        if (withinBounds(scorer.score(makeCandidate(held.shape, held.seed, k)), held.bounds))
            expected.push_back(k);
    ASSERT_EQ(c.results.size(), expected.size());
    ASSERT_GT(expected.size(), 50u);

    // Scored on the latest 60 as the evaluator rates a window of those periods, weighted alike.
    FormulaTask task;
    task.position = held.category.position;
    task.kill = held.category.kill;
    // On the full history this window covers exactly the 60 held-out periods, the ones holdoutRate
    // is computed on.
    task.window = {kHeld - 1, false, true}; // N + 1 periods
    Evaluator evaluator(history);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Candidate candidate = makeCandidate(held.shape, held.seed, expected[i]);
        EXPECT_EQ(c.results[i].code, codeText(candidate));
        // Recompiles the candidate's code text so the general evaluator rates it independently of
        // the search's scorer.
        const FormulaResult plain = evaluator.evaluate(compileExpression(codeText(candidate)).program, task);
        ASSERT_TRUE(c.results[i].holdoutRate);
        EXPECT_EQ(*c.results[i].holdoutRate, plain.statistics.score.rate) << codeText(candidate);
    }
}

// Each Window is {first, count}. Window 300 plus the current period gives 301 periods: of 1000,
// rows 699 to 999. A hold-out of 50 moves that back to row 649 and gives the last 50 rows, from
// 950, to the held window. Row 0 is never scored, so 300 periods with 50 held leave rows 1 to 249.
TEST(SearchWindows, AHoldOutMovesTheWindowBack) {
    const StatisticsOptions options{300, false, true};
    const struct {
        int periods;
        int holdout;
        Window search;
        Window held;
    } cases[] = {
        {1000, 0, {699, 301}, {1000, 0}},
        {1000, 50, {649, 301}, {950, 50}},
        {400, 50, {49, 301}, {350, 50}},
        {300, 50, {1, 249}, {250, 50}}, // the window reaches back to period 2
        {52, 50, {1, 1}, {2, 50}},
        {51, 50, {0, 0}, {1, 50}}, // nothing left to accept on; the oldest period
                                   // never counts
        {1, 50, {0, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        const ScoringWindow search = searchWindow(c.periods, options, c.holdout);
        const ScoringWindow held = holdoutWindow(c.periods, options, c.holdout);
        EXPECT_EQ(search.window.first, c.search.first) << c.periods << " " << c.holdout;
        EXPECT_EQ(search.window.count, c.search.count) << c.periods << " " << c.holdout;
        EXPECT_EQ(held.window.first, c.held.first) << c.periods << " " << c.holdout;
        EXPECT_EQ(held.window.count, c.held.count) << c.periods << " " << c.holdout;
    }
    // 52 periods allow a hold-out of 50, leaving two periods and so a search window of one. A
    // single period allows none.
    EXPECT_EQ(largestHoldout(52), 50);
    EXPECT_EQ(largestHoldout(1), 0);
}

// Fields are read by their leading number. In Add mode a positive value is itself the target, and
// " 2.5" gives 3. In Hold mode the target is the value minus the existing count, kept only when
// positive: "8" gives 3 and "12abc" gives 7. plannedAdditions sums the targets: 3 + 7 = 10 in Hold
// mode, 8 + 5 + 12 + 3 = 28 in Add mode.
TEST(SchemeTargets, HoldAndAddModes) {
    const std::array<int, 5> existing = {5, 5, 5, 5, 5};
    const std::array<std::string, 5> onlySecond = {"", "3", "", "", ""};
    using Targets = std::array<std::optional<int>, 5>;
    EXPECT_EQ(schemeTargets(onlySecond, SchemeMode::Add, existing), (Targets{std::nullopt, 3}));
    EXPECT_EQ(plannedAdditions(onlySecond, SchemeMode::Add, existing), 3);
    EXPECT_EQ(schemeTargets(onlySecond, SchemeMode::Hold, existing), Targets{});

    const std::array<std::string, 5> fields = {"8", "5", "abc", "12abc", " 2.5"};
    EXPECT_EQ(schemeTargets(fields, SchemeMode::Hold, existing), (Targets{3, std::nullopt, std::nullopt, 7}));
    EXPECT_EQ(plannedAdditions(fields, SchemeMode::Hold, existing), 10);
    EXPECT_EQ(schemeTargets(fields, SchemeMode::Add, existing), (Targets{8, 5, std::nullopt, 12, 3}));
    EXPECT_EQ(plannedAdditions(fields, SchemeMode::Add, existing), 28);

    const std::array<std::string, 5> full = {"5", "3", "0", "-2", ""};
    EXPECT_EQ(plannedAdditions(full, SchemeMode::Hold, existing), 0);
    // Add mode counts only the positive fields, 5 + 3. Hold mode finds every field at or below the
    // existing 5.
    EXPECT_EQ(plannedAdditions(full, SchemeMode::Add, existing), 8);
}

class SchemeRun : public SearchRun {
protected:
    // All five positions share the lenient kill bounds, 8-operand shapes and seed 77; targets
    // decide which ones search.
    SchemeSpec scheme(const std::array<std::optional<int>, 5>& targets) const {
        SchemeSpec s;
        s.targets = targets;
        s.bounds.fill(kLenientKill);
        s.shapes.fill({8, std::nullopt});
        s.statistics = {300, false, true};
        s.seed = 77;
        return s;
    }

    struct Trace {
        std::vector<std::string> events;
        std::vector<SearchResult> results;
    };

    // Records start and done per position and a "found at" per accepted result. With stopAt3, a
    // stop is requested once the newest result comes from position 3.
    SchemeEvents events(Trace& trace, std::stop_source* stopAt3 = nullptr) {
        SchemeEvents e;
        e.positionStarted = [&trace](int p) { trace.events.push_back("start " + std::to_string(p)); };
        e.positionDone = [&trace](int p) { trace.events.push_back("done " + std::to_string(p)); };
        e.report = [&trace, stopAt3](const SearchProgress& p) {
            for (const SearchResult& r : p.accepted) {
                trace.results.push_back(r);
                trace.events.push_back("found at " + std::to_string(r.position));
            }
            if (stopAt3 && !trace.results.empty() && trace.results.back().position == 3)
                stopAt3->request_stop();
        };
        return e;
    }
};

TEST_F(SchemeRun, OnlyPositionsWithATargetAreSearched) {
    Trace trace;
    const SchemeState end = runScheme(*history, scheme({std::nullopt, 3}), {}, two, {}, events(trace));
    // Position 6 marks a run that has passed all five positions.
    EXPECT_EQ(end.position, 6);
    const std::vector<std::string> expected = {"start 1",    "done 1",  "start 2", "found at 2", "found at 2",
                                               "found at 2", "done 2",  "start 3", "done 3",     "start 4",
                                               "done 4",     "start 5", "done 5"};
    // Positions without a target still get start and done events but test nothing, while position
    // 2 finds exactly its 3.
    EXPECT_EQ(trace.events, expected);
    for (const SearchResult& r : trace.results)
        EXPECT_EQ(r.position, 2);
}

TEST_F(SchemeRun, APausedRunResumedFindsWhatAnUnpausedOneFinds) {
    const SchemeSpec s = scheme({4, std::nullopt, 300, std::nullopt, 5});
    Trace whole;
    EXPECT_EQ(runScheme(*history, s, {}, two, {}, events(whole)).position, 6);

    Trace paused;
    std::stop_source stop;
    const SchemeState at = runScheme(*history, s, {}, two, stop.get_token(), events(paused, &stop));
    // The stop came while position 3 was searching, so the state records partial accepted and
    // tested counts there.
    EXPECT_EQ(at.position, 3);
    EXPECT_GT(at.acceptedHere, 0);
    EXPECT_LT(at.acceptedHere, 300);
    EXPECT_GT(at.testedHere, 0u);
    // Resumed from the saved state on one thread instead of two, the run must still finish the
    // same list: 4 + 300 + 5 = 309 results.
    const SchemeState end = runScheme(*history, s, at, one, {}, events(paused));
    EXPECT_EQ(end.position, 6);
    EXPECT_TRUE(sameResults(paused.results, whole.results));
    EXPECT_EQ(whole.results.size(), 309u);
}

} // namespace
} // namespace kestrel

/*
 * Checks how RunningBests folds candidate scores into the five statistics it writes into
 * SearchBounds, and checks that sampleBests gives the same fold from a WorkerPool. fromSamples
 * feeds samples in order and applies the result to kCurrent. The expectations show which slots are
 * replaced: slot 0 is the rate's lower limit, slot 3 the longest wrong run's upper limit, slot 4
 * the longest right run's lower limit, slot 7 the last wrong run's upper limit and slot 8 the last
 * right run's lower limit. Every other slot keeps kCurrent's value.
 */
#include "core/search/formula_search.h"
#include "support/history_builder.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Each value differs from every sample statistic used below, so an expectation shows exactly which
// slots applyTo overwrote.
constexpr SearchBounds kCurrent = {50, 99, 1, 20, 3, 500, 2, 7, 5, 600};

SearchBounds fromSamples(std::initializer_list<FormulaScore> samples) {
    RunningBests bests;
    for (const FormulaScore& s : samples)
        bests.add(s);
    return bests.applyTo(kCurrent);
}

TEST(RunningBests, OneSampleGivesItsOwnStatistics) {
    // A single sample is copied as it is: 91.25 goes to slot 0, 2 to slot 3, 40 to slot 4, 0 to
    // slot 7 and 12 to slot 8.
    EXPECT_EQ(fromSamples({{91.25f, 2, 40, 0, 12}}), (SearchBounds{91.25f, 99, 1, 2, 40, 500, 2, 0, 12, 600}));
    // A last right run of 0 still asks for one right period at the end.
    EXPECT_EQ(fromSamples({{60, 4, 9, 3, 0}}), (SearchBounds{60, 99, 1, 4, 9, 500, 2, 3, 1, 600}));
}

TEST(RunningBests, BestsDriftHalfWayTowardsBetterSamplesOnly) {
    // 96 is a better rate than 90, so the best moves half way: (90 + 96) / 2 = 93.
    EXPECT_EQ(fromSamples({{90, 2, 40, 0, 12}, {96, 2, 40, 0, 12}})[0], 93.0f);
    // 90 is worse than the 96 already held, so the rate stays at 96.
    EXPECT_EQ(fromSamples({{96, 2, 40, 0, 12}, {90, 2, 40, 0, 12}})[0], 96.0f);
    // Worse in every statistic: nothing moves.
    EXPECT_EQ(fromSamples({{96, 2, 40, 0, 12}, {80, 5, 10, 3, 0}}), fromSamples({{96, 2, 40, 0, 12}}));
    // Better in every statistic: each moves half way; runs are rounded half up.
    EXPECT_EQ(fromSamples({{90, 3, 40, 3, 11}, {92, 0, 45, 0, 14}}),
              (SearchBounds{91, 99, 1, 2, 43, 500, 2, 2, 13, 600}));
}

TEST(RunningBests, WithoutSamplesTheBoundsStay) {
    EXPECT_EQ(RunningBests().applyTo(kCurrent), kCurrent);
}

TEST(SampleBests, SamplesAreFoldedInCandidateOrderOnAnyNumberOfThreads) {
    // Folding is order-dependent because each sample moves the bests half way, so the expected
    // result folds candidates 0 to 999 serially, in index order.
    const HistoryHandle history = HistorySnapshot::build(test::HistoryBuilder().addRandom(400, 8).records());
    SearchSpec spec;
    spec.category = {2, false};
    spec.shape = {6, 0};
    spec.statistics = {300, false, true};
    spec.seed = 99;

    RunningBests expected;
    CandidateScorer scorer(*history, spec.category, spec.statistics);
    for (std::uint64_t k = 0; k < 1000; ++k)
        expected.add(scorer.score(makeCandidate(spec.shape, spec.seed, k)));

    // With one thread and with two, the parallel fold must equal the serial one, so sampleBests
    // has to combine the scores in candidate order.
    for (const int threads : {1, 2}) {
        WorkerPool pool(threads);
        int reports = 0;
        int sampled = 0;
        const RunningBests bests = sampleBests(*history, spec, 1000, pool, {}, [&](const OptimisationProgress& p) {
            ++reports;
            sampled = p.sampled;
            EXPECT_TRUE(p.last);
        });
        EXPECT_EQ(bests.samples(), 1000);
        EXPECT_EQ(bests.applyTo(kCurrent), expected.applyTo(kCurrent)) << threads;
        EXPECT_GE(reports, 1);
        EXPECT_EQ(sampled, 1000);
    }

    WorkerPool pool(2);
    // A count of one scores only candidate 0.
    const RunningBests one = sampleBests(*history, spec, 1, pool, {}, {});
    const FormulaScore first = scorer.score(makeCandidate(spec.shape, spec.seed, 0));
    RunningBests single;
    single.add(first);
    EXPECT_EQ(one.applyTo(kCurrent), single.applyTo(kCurrent));
}

} // namespace
} // namespace kestrel

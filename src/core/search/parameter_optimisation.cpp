// Bounds proposed from samples: five running bests that drift towards the better values seen.

#include "core/search/candidate_blocks.h"
#include "core/search/formula_search.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

// Half way towards a better sample; never towards a worse one.
void drift(float& best, float sample, bool better) {
    // A better sample halves the gap: a rate best of 90 and a better sample of 94 give 92, and a
    // second 94 gives 93.
    if (better)
        best = (sample + best) / 2;
}

// Rounds half up: 2.5 gives 3 and 2.49 gives 2.
float runBound(float best) {
    return std::floor(best + 0.5f);
}

} // namespace

void RunningBests::add(const FormulaScore& sample) {
    const float wrong = static_cast<float>(sample.longestWrong);
    const float right = static_cast<float>(sample.longestRight);
    const float lastWrong = static_cast<float>(sample.lastWrong);
    const float lastRight = static_cast<float>(sample.lastRight);
    // The first sample is taken whole because the bests start at zero, and a zero longestWrong_ or
    // lastWrong_ could never be beaten by a smaller run.
    if (samples_++ == 0) {
        rate_ = sample.rate;
        longestWrong_ = wrong;
        longestRight_ = right;
        lastWrong_ = lastWrong;
        lastRight_ = lastRight;
        return;
    }
    // Higher rates and right runs are better, shorter wrong runs are better; each best moves on
    // its own, so the five may come from different samples.
    drift(rate_, sample.rate, sample.rate > rate_);
    drift(longestWrong_, wrong, wrong < longestWrong_);
    drift(longestRight_, right, right > longestRight_);
    drift(lastWrong_, lastWrong, lastWrong < lastWrong_);
    drift(lastRight_, lastRight, lastRight > lastRight_);
}

SearchBounds RunningBests::applyTo(const SearchBounds& current) const {
    SearchBounds bounds = current;
    // Without a sample there is nothing to propose: zeros would only shut the search.
    if (samples_ == 0)
        return bounds;
    // By the 2 s / 2 s + 1 layout, the rate best becomes the rate's lower limit, the wrong-run
    // bests the upper limits 3 and 7, and the right-run bests the lower limits 4 and 8.
    bounds[0] = rate_;
    bounds[3] = runBound(longestWrong_);
    bounds[4] = runBound(longestRight_);
    bounds[7] = runBound(lastWrong_);
    // A best of 0.4 would round to 0, so it gives 1; a best of 1.5 rounds to 2.
    bounds[8] = std::floor(lastRight_) > 0 ? runBound(lastRight_) : 1;
    return bounds;
}

RunningBests sampleBests(const HistorySnapshot& history, const SearchSpec& spec, int samples, WorkerPool& pool,
                         std::stop_token stop, const std::function<void(const OptimisationProgress&)>& report) {
    RunningBests bests;
    // The window is the search's own, hold-out included, so the bests reflect what a search with
    // these bounds would score.
    CandidateBlocks blocks(history, spec.category, searchWindow(history.periodCount(), spec.statistics, spec.holdout),
                           spec.shape, spec.seed);
    // A negative count samples nothing, and the untouched bests then leave the bounds unchanged.
    const auto total = static_cast<std::uint64_t>(std::max(samples, 0));
    std::uint64_t sampled = 0;
    while (sampled < total && !stop.stop_requested()) {
        const std::uint64_t count = std::min(blocks.blockSize(), total - sampled);
        const ScoredBlock block = blocks.score(sampled, count, pool, stop, nullptr);
        for (const ScoredCandidate& scored : block.kept)
            bests.add(scored.score);
        sampled += block.scored;
        if (block.last && report)
            report({static_cast<int>(sampled), testedCandidate(spec, block.last->k, block.last->score)});
        // Fewer scored than asked ends the sampling as a stop, returning the bests folded so far.
        if (block.scored < count)
            break;
    }
    return bests;
}

} // namespace kestrel

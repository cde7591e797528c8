// The ordered search: blocks of candidates scored on the pool, accepted in candidate order.

#include "core/search/formula_search.h"

#include "core/search/candidate_blocks.h"

#include <algorithm>

namespace kestrel {
namespace {

// held scores the held-out periods, when the search keeps any back.
SearchResult resultOf(const SearchSpec& spec, const ScoredCandidate& scored, CandidateScorer* held) {
    const Candidate candidate = makeCandidate(spec.shape, spec.seed, scored.k);
    SearchResult result{codeText(candidate),
                        chineseText(candidate, spec.category.position, spec.category.kill, spec.form),
                        spec.category.position, spec.category.kill, scored.score};
    if (held)
        result.holdoutRate = held->score(candidate).rate;
    return result;
}

} // namespace

TestedCandidate testedCandidate(const SearchSpec& spec, std::uint64_t k, const FormulaScore& score) {
    const Candidate candidate = makeCandidate(spec.shape, spec.seed, k);
    return {chineseText(candidate, spec.category.position, spec.category.kill, spec.form), score};
}

SearchOutcome runSearch(const HistorySnapshot& history, const SearchSpec& spec, const SearchLimits& limits,
                        WorkerPool& pool, std::stop_token stop, const SearchReport& report) {
    SearchOutcome outcome;
    outcome.tested = limits.firstCandidate;
    // The result store holds no more than kMaxSearchResults: reaching it ends the search as its
    // target would.
    const int target = std::min(limits.acceptTarget.value_or(kMaxSearchResults), kMaxSearchResults);
    const auto limitMet = [&] {
        return outcome.accepted >= target || (limits.maxCandidates && outcome.tested >= *limits.maxCandidates);
    };
    const int periods = history.periodCount();
    CandidateBlocks blocks(history, spec.category, searchWindow(periods, spec.statistics, spec.holdout), spec.shape,
                           spec.seed);
    // Accepted formulas are few: they are scored on the held-out periods here, in candidate order.
    std::optional<CandidateScorer> held;
    if (spec.holdout > 0) {
        const ScoringWindow window = holdoutWindow(periods, spec.statistics, spec.holdout);
        held.emplace(history, spec.category, window.window, window.weighted);
    }
    while (!limitMet()) {
        if (stop.stop_requested()) {
            outcome.stopped = true;
            return outcome;
        }
        std::uint64_t count = blocks.blockSize();
        if (limits.maxCandidates)
            count = std::min(count, *limits.maxCandidates - outcome.tested);
        const ScoredBlock block = blocks.score(outcome.tested, count, pool, stop, &spec.bounds);

        SearchProgress progress;
        std::optional<ScoredCandidate> last = block.last;
        std::uint64_t tested = outcome.tested + block.scored;
        for (const ScoredCandidate& scored : block.kept) {
            progress.accepted.push_back(resultOf(spec, scored, held ? &*held : nullptr));
            if (++outcome.accepted >= target) {
                // The candidate that met the target is the last one tested.
                tested = scored.k + 1;
                last = scored;
                break;
            }
        }
        outcome.tested = tested;
        progress.tested = tested;
        if (last)
            progress.last = testedCandidate(spec, last->k, last->score);
        if (block.scored > 0 && report)
            report(progress);
        if (block.scored < count && !limitMet()) {
            outcome.stopped = true;
            return outcome;
        }
    }
    outcome.targetReached = true;
    return outcome;
}

} // namespace kestrel

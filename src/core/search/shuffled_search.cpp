/*
 * Runs a search unchanged except over the draws reordered by shuffleSeed and capped at the given
 * candidate count.
 */
#include "core/search/shuffled_search.h"

#include "core/history/draw_permutation.h"

namespace kestrel {

SearchOutcome runShuffledSearch(std::span<const DrawRecord> draws, const SearchSpec& spec, std::uint64_t candidates,
                                std::uint64_t shuffleSeed, WorkerPool& pool, std::stop_token stop,
                                const SearchReport& report) {
    const HistoryHandle shuffled = HistorySnapshot::build(permutedDraws(draws, shuffleSeed));
    // Only the candidate cap is set; every other limit keeps its SearchLimits default.
    SearchLimits limits;
    limits.maxCandidates = candidates;
    return runSearch(*shuffled, spec, limits, pool, stop, report);
}

} // namespace kestrel

#pragma once
// The engine under the search and the optimisation: consecutive candidates of a seeded run
// scored on the pool in chunks, each chunk by one thread with a scorer of its own, and handed
// back in candidate order. Blocks grow until one takes a few tens of milliseconds, so that the
// caller reports several times a second while the threads stay busy.

#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/statistics.h"
#include "core/evaluate/worker_pool.h"
#include "core/search/candidate.h"
#include "core/search/candidate_scoring.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrel {

struct ScoredCandidate {
    std::uint64_t k = 0;
    FormulaScore score;
};

struct ScoredBlock {
    std::uint64_t scored = 0;          // candidates first .. first + scored - 1 were scored
    std::vector<ScoredCandidate> kept; // those kept, in candidate order
    std::optional<ScoredCandidate> last;
};

// Not thread-safe: one per run, used by the thread that runs it.
class CandidateBlocks {
public:
    CandidateBlocks(const HistorySnapshot& history, Category category, const ScoringWindow& window,
                    const CandidateShape& shape, std::uint64_t seed);
    ~CandidateBlocks();

    // The size the next block should have.
    std::uint64_t blockSize() const { return blockSize_; }

    // Scores candidates [first, first + count) on the pool and the calling thread. Once stop is
    // requested no further chunk starts, and only the leading chunks that all ran count as
    // scored. Those within bounds are kept, or every one without bounds.
    ScoredBlock score(std::uint64_t first, std::uint64_t count, WorkerPool& pool, std::stop_token stop,
                      const SearchBounds* bounds);

private:
    std::unique_ptr<CandidateScorer> acquire();
    void release(std::unique_ptr<CandidateScorer> scorer);

    const HistorySnapshot& history_;
    Category category_;
    ScoringWindow window_;
    CandidateShape shape_;
    std::uint64_t seed_;
    std::uint64_t blockSize_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<CandidateScorer>> idle_; // scorers between chunks, under mutex_
};

} // namespace kestrel

/*
 * Scores consecutive candidates by splitting a block into chunks that the pool's threads and the
 * caller run. Each chunk borrows a scorer from the idle list shared under mutex_ and returns it
 * afterwards. Results are gathered in chunk order and stop at the first chunk that did not finish,
 * so what counts as scored is always a gap-free prefix. After each whole block, its duration
 * doubles or halves the next block size, within kFirstBlock..kLargestBlock.
 */
#include "core/search/candidate_blocks.h"

#include <algorithm>
#include <chrono>

namespace kestrel {
namespace {

constexpr std::uint64_t kFirstBlock = 256;
constexpr std::uint64_t kLargestBlock = std::uint64_t{1} << 24;
constexpr std::uint64_t kSmallestChunk = 32;
// Chunks per participating thread: enough that threads finishing early find work left.
constexpr std::uint64_t kChunksPerThread = 4;
// A block should take this long: reports several times a second, few waits at block ends.
constexpr auto kShortBlock = std::chrono::milliseconds(40);
constexpr auto kLongBlock = std::chrono::milliseconds(160);

struct Chunk {
    bool done = false;
    std::vector<ScoredCandidate> kept;
    ScoredCandidate last;
};

} // namespace

CandidateBlocks::CandidateBlocks(const HistorySnapshot& history, Category category, const ScoringWindow& window,
                                 const CandidateShape& shape, std::uint64_t seed)
    : history_(history), category_(category), window_(window), shape_(shape), seed_(seed), blockSize_(kFirstBlock) {}

CandidateBlocks::~CandidateBlocks() = default;

std::unique_ptr<CandidateScorer> CandidateBlocks::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<CandidateScorer> scorer = std::move(idle_.back());
            idle_.pop_back();
            return scorer;
        }
    }
    // With no idle scorer, a new one is built outside the lock, so other chunks are not held up
    // while it is made.
    return std::make_unique<CandidateScorer>(history_, category_, window_.window, window_.weighted);
}

void CandidateBlocks::release(std::unique_ptr<CandidateScorer> scorer) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(scorer));
}

ScoredBlock CandidateBlocks::score(std::uint64_t first, std::uint64_t count, WorkerPool& pool, std::stop_token stop,
                                   const SearchBounds* bounds) {
    const auto started = std::chrono::steady_clock::now();
    const auto threads = static_cast<std::uint64_t>(pool.threadCount()) + 1;
    // With three pool threads and count 256, the split gives 256 / 16 = 16, which is raised to 32,
    // making 8 chunks.
    const std::uint64_t chunkSize = std::max(kSmallestChunk, count / (threads * kChunksPerThread));
    // Rounds up, so the last chunk may be shorter than chunkSize.
    std::vector<Chunk> chunks(static_cast<std::size_t>((count + chunkSize - 1) / chunkSize));
    pool.parallelFor(
        chunks.size(),
        [&](std::size_t c) {
            std::unique_ptr<CandidateScorer> scorer = acquire();
            Chunk& chunk = chunks[c];
            Candidate candidate;
            const std::uint64_t begin = first + c * chunkSize;
            const std::uint64_t end = std::min(first + count, begin + chunkSize);
            for (std::uint64_t k = begin; k < end; ++k) {
                makeCandidate(shape_, seed_, k, candidate);
                if (!bounds)
                    chunk.kept.push_back({k, scorer->score(candidate)});
                else if (const std::optional<FormulaScore> s = scorer->scoreWithin(candidate, *bounds))
                    chunk.kept.push_back({k, *s});
            }
            // The last one's statistics are shown even when it was not kept.
            const bool lastKept = !chunk.kept.empty() && chunk.kept.back().k == end - 1;
            // When the last candidate was not kept, it is scored again from candidate, which still
            // holds it because makeCandidate reuses the same object.
            chunk.last = lastKept ? chunk.kept.back() : ScoredCandidate{end - 1, scorer->score(candidate)};
            release(std::move(scorer));
            chunk.done = true;
        },
        stop);

    ScoredBlock block;
    for (Chunk& chunk : chunks) {
        // A chunk the stop kept from running stops the gathering, so finished chunks after it are
        // dropped too.
        if (!chunk.done)
            break;
        block.kept.insert(block.kept.end(), chunk.kept.begin(), chunk.kept.end());
        block.last = chunk.last;
        // For example, with first at 1000 and this chunk's last k at 1063, 64 candidates count as
        // scored.
        block.scored = chunk.last.k + 1 - first;
    }
    // Only a whole block says how long one takes.
    if (block.scored == count) {
        const auto took = std::chrono::steady_clock::now() - started;
        // Growth needs count to be at least blockSize_, so a short block taking under 40 ms does
        // not double the size.
        if (took < kShortBlock && count >= blockSize_)
            blockSize_ = std::min(kLargestBlock, blockSize_ * 2);
        else if (took > kLongBlock)
            blockSize_ = std::max(kFirstBlock, blockSize_ / 2);
    }
    return block;
}

} // namespace kestrel

#pragma once
// The same search on a history in random order: how many formulas pass the same bounds among the
// same candidates where the draws cannot predict anything. The permuted history lives in memory
// only.

#include "core/game/draw_record.h"
#include "core/search/formula_search.h"

#include <cstdint>
#include <span>
#include <stop_token>

namespace kestrel {

// Candidates 0 .. candidates - 1 of spec over draws permuted by shuffleSeed; the outcome counts
// those accepted (up to kMaxSearchResults). Reports as runSearch does.
SearchOutcome runShuffledSearch(std::span<const DrawRecord> draws, const SearchSpec& spec, std::uint64_t candidates,
                                std::uint64_t shuffleSeed, WorkerPool& pool, std::stop_token stop,
                                const SearchReport& report);

} // namespace kestrel

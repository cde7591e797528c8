#pragma once
// A history with its draws in random order, for measuring what a search finds where no draw can
// say anything about the next: each period keeps its period number and date, takes the numbers of
// another period and is rebuilt with the numbers now before it. Made in memory only.

#include "core/game/draw_record.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kestrel {

// The same draws in an order drawn from seed alone (the same seed, the same order).
std::vector<DrawRecord> permutedDraws(std::span<const DrawRecord> draws, std::uint64_t seed);

} // namespace kestrel

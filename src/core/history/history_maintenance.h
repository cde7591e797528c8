#pragma once
// Removing draws from the end of the history (highest period numbers first). Each removal is one
// transaction; the store's history is reloaded afterwards. Compaction is the caller's next step.

#include <cstdint>

namespace kestrel {

class Store;

// Deletes the latest count draws (all of them when count is larger; none when count <= 0).
// Returns the number deleted.
int deleteLastDraws(Store& store, int count);

// Deletes every draw whose period number is greater than keepThrough; that period itself and
// every earlier one stay. Returns the number deleted.
int deleteDrawsAfter(Store& store, std::int64_t keepThrough);

} // namespace kestrel

#pragma once
// Changes to the formula tables as a whole: renumbering, deletions, clearing the book and the
// rebuild without duplicates that the import runs when it first enters a table. Each runs in one
// transaction (a savepoint when the caller already holds one); compaction is the caller's step.

#include <functional>
#include <set>
#include <string_view>

namespace kestrel {

class Database;

// Sets idx 1..n: by idx, then the rows without idx in insertion order.
void renumberFormulas(Database& db, int position);

// Deletes the rows whose idx is in idxs, then renumbers. Returns the number deleted.
int deleteFormulas(Database& db, int position, const std::set<int>& idxs);

// Empties the tables of all five positions.
void clearAllFormulas(Database& db);

// Rebuilds a table with one row of each identical (bolKill, code, chinese), in list order
// of their first occurrence, idx 1..n and no statistics. afterStep, a test seam, is called
// after each step of the rebuild with its name; a throw there rolls the whole rebuild back.
void rebuildWithoutDuplicates(Database& db, int position,
                              const std::function<void(std::string_view step)>& afterStep = {});

} // namespace kestrel

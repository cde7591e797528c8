#pragma once
// ErrarrLei: the scratch table that holds one position's tallies at a time.

#include "core/analysis/prediction.h"

namespace kestrel {

class Database;

// Empties ErrarrLei and stores the 15 rows num, ETrrcount, Errcount, Trrcount of tally, in one
// transaction.
void storeErrorValues(Database& db, const Tally& tally);

} // namespace kestrel

#pragma once
// The scratch tables of the tallies: ErrarrLei holds one position's tallies of the next-period
// calculation at a time, Errarr the latest period's tallies of the past-period list.

#include "core/analysis/prediction.h"

namespace kestrel {

class Database;

// Empties ErrarrLei and stores the 15 rows num, ETrrcount, Errcount, Trrcount of tally, in one
// transaction.
void storeErrorValues(Database& db, const Tally& tally);
// The same into Errarr.
void storePastTallies(Database& db, const Tally& tally);

} // namespace kestrel

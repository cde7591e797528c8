#pragma once
// Reading and writing the rows of one formula table Gongshi<position>.

#include "core/formula/formula_record.h"

#include <optional>
#include <span>
#include <vector>

namespace kestrel {

class Database;

// The rows in list order: by idx, rows without idx first, then in insertion order.
std::vector<FormulaRecord> loadFormulas(Database& db, int position);

// The row of the table whose idx it is; nothing when there is none.
std::optional<FormulaRecord> loadFormula(Database& db, int position, int idx);

// The number of rows of the table.
int countFormulas(Database& db, int position);

// Appends a row with idx, code, chinese, bolKill and its score (Null when absent);
// returns its rowid.
std::int64_t insertFormula(Database& db, int position, const FormulaRecord& formula);

// Gives the row rowIds[k] idx k + 1 and scores[k], all rows in one transaction, so that idx runs
// 1..n without gaps in the order the rows were evaluated. Rows not listed are left alone.
void storeScores(Database& db, int position, std::span<const std::int64_t> rowIds,
                 std::span<const FormulaScore> scores);

} // namespace kestrel

#pragma once
// The lines of the Chinese export of the formula book.

#include "core/evaluate/history_snapshot.h"
#include "core/formula/formula_export.h"

#include <vector>

namespace kestrel {

class Database;
struct Settings;

// Every formula of position's table with the run of right periods that ends at the latest
// period, computed afresh with the plain remainder mapping (the export of all categories).
std::vector<ExportLine> calculatedExportLines(Database& db, const HistoryHandle& history, const Settings& settings,
                                              int position);

// Every formula of position's table with its stored last run of right periods (the export of
// the current category, from its last evaluation; 0 for a formula never evaluated).
std::vector<ExportLine> storedExportLines(Database& db, int position);

} // namespace kestrel

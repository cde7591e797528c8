#pragma once
// The lines of the Chinese export of the formula book.

#include "core/evaluate/history_snapshot.h"
#include "core/export/formula_export.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrel {

class Database;
class Store;
class WorkerPool;
struct Settings;

// Every formula of position's table with the run of right periods that ends at the latest
// period, computed afresh with the plain remainder mapping (the export of all categories).
std::vector<ExportLine> calculatedExportLines(Database& db, const HistoryHandle& history, const Settings& settings,
                                              int position, WorkerPool* pool = nullptr);

// Every formula of position's table with its stored last run of right periods (the export of
// the current category, from its last evaluation; 0 for a formula never evaluated).
std::vector<ExportLine> storedExportLines(Database& db, int position);

// Writes the Chinese export into the store's data directory under the next period's name: every
// category computed afresh (no position: "所有类公式中文导出") or the stored results of one
// ("所选类公式中文导出"). history is the store's history in columns. Returns the file's path.
std::filesystem::path writeCategoryExport(Store& store, const HistoryHandle& history, const Settings& settings,
                                          std::optional<int> position, WorkerPool* pool = nullptr);

} // namespace kestrel

#pragma once
// The formula book of the session: a typed formula, a formula file, the deletions from the list or
// a table (with their compaction), and the sample book of the demo. Each refuses while an online
// update runs, and ends with the current list read again.

#include "core/formula/formula_entry.h"
#include "core/game/draw_record.h"
#include "core/workbench/deletion_outcome.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace kestrel {

class Database;
class Workbench;

struct DemoSummary {
    std::vector<DrawRecord> draws;
    int formulas = 0;
};

class BookService {
public:
    explicit BookService(Workbench& session) : session_(session) {}

    // A typed line into the current table; the list is rebuilt when it was stored.
    TypedEntryResult addTypedFormula(std::string_view text);
    // A formula text file into the tables its lines name; the list is rebuilt. Throws
    // std::runtime_error with the message to show (nothing imported).
    ImportReport importFormulaFile(const std::filesystem::path& file);
    // The formula of the current table shown in list row `row`: "删除该公式" (shiftFlags, later
    // formulas keep their own flags) or "删除最后公式" (every flag stays on its slot). The list
    // is rebuilt with the flags kept. Compacts when something was deleted.
    DeletionOutcome deleteFormulaAtRow(int row, bool shiftFlags);
    // Every formula of the list whose flag equals selected; the list is rebuilt, all selected.
    DeletionOutcome deleteWhereSelected(bool selected);
    // The formula idx of a table (any position); the list is rebuilt when it is the current one.
    DeletionOutcome deleteFormula(int position, int idx);
    // Empties all five tables and compacts.
    DeletionOutcome clearAllFormulas();
    // Fills an empty data directory with random draws and the sample formulas; refuses (throws
    // std::runtime_error) when a draw or a formula is stored already.
    DemoSummary createDemo(int periods, unsigned seed, const DrawDate& lastDay);

private:
    // Runs a change of the formula tables (its own transaction) that returns how many formulas
    // it removed; then bumps the book version and compacts, when it removed any or always.
    DeletionOutcome removeFormulas(const std::function<int(Database&)>& change, bool compactAlways = false);

    Workbench& session_;
};

} // namespace kestrel

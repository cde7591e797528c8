/*
 * Builds the lines of the Chinese formula export and writes them to a file. For one position the
 * lines come from its stored scores. Otherwise every position's table is evaluated afresh with the
 * calculation options, optionally on a worker pool.
 */
#include "core/export/category_export.h"

#include "core/evaluate/table_evaluation.h"
#include "core/formula/formula_table.h"
#include "core/history/period_numbers.h"
#include "core/store/store.h"

namespace kestrel {

std::vector<ExportLine> calculatedExportLines(Database& db, const HistoryHandle& history, const Settings& settings,
                                              int position, WorkerPool* pool) {
    const TableEvaluation run = evaluateTable(history, loadFormulas(db, position),
                                              TableEvaluationOptions::forCalculation(position, settings), pool);
    std::vector<ExportLine> lines;
    // Ordinals are 1-based places in run.formulas, which is how each result finds its Chinese
    // text.
    for (const EvaluatedFormula& e : run.evaluated)
        lines.push_back(
            {run.formulas[static_cast<std::size_t>(e.ordinal - 1)].chinese, e.result.statistics.score.lastRight});
    return lines;
}

std::vector<ExportLine> storedExportLines(Database& db, int position) {
    std::vector<ExportLine> lines;
    for (const FormulaRecord& f : loadFormulas(db, position))
        lines.push_back({f.chinese, f.score ? f.score->lastRight : 0});
    return lines;
}

std::filesystem::path writeCategoryExport(Store& store, const HistoryHandle& history, const Settings& settings,
                                          std::optional<int> position, WorkerPool* pool) {
    std::vector<ExportLine> lines;
    if (position) {
        lines = storedExportLines(store.db(), *position);
    } else {
        // Positions are appended in order 1..kPositionCount, each table's lines in evaluation
        // order.
        for (int p = 1; p <= kPositionCount; ++p) {
            std::vector<ExportLine> category = calculatedExportLines(store.db(), history, settings, p, pool);
            lines.insert(lines.end(), category.begin(), category.end());
        }
    }
    return writeFormulaExport(store.dataDir(), exportPeriod(store.history()), lines);
}

} // namespace kestrel

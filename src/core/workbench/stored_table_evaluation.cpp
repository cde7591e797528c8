/*
 * Loads one position's formula table from the database, evaluates it without the database, and,
 * when options.writeBack is set, stores the scores back so the rows and the returned formulas
 * agree. evaluateTable refuses a paged evaluation with write-back before anything is loaded;
 * writeBack matches each evaluated formula to its row by ordinal and stores every score in one
 * call before touching the returned formulas.
 */
#include "core/workbench/stored_table_evaluation.h"

#include "core/formula/formula_table.h"

#include <stdexcept>

namespace kestrel {

void writeBack(Database& db, int position, TableEvaluation& result) {
    if (result.evaluated.size() != result.formulas.size())
        throw std::invalid_argument("writeBack: only a whole table can be written back");
    std::vector<std::int64_t> rowIds;
    std::vector<FormulaScore> scores;
    for (const EvaluatedFormula& e : result.evaluated) {
        // Ordinals are 1-based: ordinal 3 takes the rowId of formulas[2].
        rowIds.push_back(result.formulas[static_cast<std::size_t>(e.ordinal - 1)].rowId);
        scores.push_back(e.result.statistics.score);
    }
    storeScores(db, position, rowIds, scores);
    // Runs only after storeScores returned, so if storing throws, result.formulas keep their old
    // idx and scores.
    for (std::size_t k = 0; k < result.formulas.size(); ++k) {
        result.formulas[k].idx = static_cast<int>(k + 1);
        result.formulas[k].score = scores[k];
    }
}

TableEvaluation evaluateTable(Database& db, const HistoryHandle& history, const TableEvaluationOptions& options,
                              WorkerPool* pool) {
    if (options.writeBack && options.page)
        throw std::invalid_argument("evaluateTable: only a whole table can be written back");
    TableEvaluation out = evaluateTable(history, loadFormulas(db, options.task.position), options, pool);
    if (options.writeBack)
        writeBack(db, options.task.position, out);
    return out;
}

} // namespace kestrel

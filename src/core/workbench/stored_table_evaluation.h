#pragma once
// The table evaluation with the book: the table read from the database and, when the options
// ask for it, the scores written back into its rows. The evaluation itself touches no database.

#include "core/evaluate/table_evaluation.h"

namespace kestrel {

class Database;

// Writes the scores of a whole table's evaluation and idx = ordinal back in one transaction, and
// gives result.formulas the same idx and scores.
void writeBack(Database& db, int position, TableEvaluation& result);

// Loads the table of options.task.position, evaluates it and, when asked, writes the scores
// and idx back.
TableEvaluation evaluateTable(Database& db, const HistoryHandle& history, const TableEvaluationOptions& options,
                              WorkerPool* pool = nullptr);

} // namespace kestrel

#pragma once
// evaluateTable: the evaluation of a formula table over the history. The three uses of the program
// (the whole table with write-back, one page of the history grid, the run-only pass of the
// Chinese export) are presets of one set of options.

#include "core/evaluate/evaluator.h"
#include "core/formula/formula_record.h"

#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace kestrel {

class WorkerPool;
struct Settings;

struct TableEvaluationOptions {
    // Position, mapping, statistics, window, per-period results; kill comes from each formula.
    FormulaTask task;
    // Ordinals first..last (1-based, inclusive) of the formulas to evaluate; all when empty.
    std::optional<std::pair<int, int>> page;
    // Selection flags by ordinal - 1: only selected formulas get a computed value. An empty
    // vector selects every formula.
    std::vector<bool> selected;
    // Store the statistics and idx = ordinal into the formula rows (whole tables only).
    bool writeBack = false;

    // The formula list's evaluation: every formula of the position's table, full statistics and
    // the chance baselines, written back. With showPerPeriod the per-period results and the
    // history grid's numbers are kept.
    static TableEvaluationOptions forTable(int position, const Settings& settings, bool showPerPeriod = false);
    // The history grid's page: only the formulas of one page; nothing is written.
    static TableEvaluationOptions forPage(int position, const Settings& settings, int firstOrdinal, int lastOrdinal);
    // The Chinese export of all categories: plain remainder mapping, last right run only.
    static TableEvaluationOptions forCalculation(int position, const Settings& settings);
};

StatisticsOptions statisticsOptions(const Settings& settings);

struct EvaluatedFormula {
    int ordinal = 0; // 1-based place in idx order
    FormulaResult result;
    // The formula list's 计算值: the number predicted for the next period, for selected
    // formulas with a value; empty otherwise.
    std::string computedValue;
};

struct TableEvaluation {
    std::vector<FormulaRecord> formulas; // every row of the table, in idx order
    std::vector<EvaluatedFormula> evaluated;
};

// The compiled form of every formula, in the formulas' order: made once for a list and shared
// by every evaluation of it.
using CompiledFormulas = std::vector<CompileResult>;
CompiledFormulas compileFormulas(std::span<const FormulaRecord> formulas);

// Evaluates formulas (kill from each) with the task's other settings; compiled, when not empty,
// holds their compiled forms, else each is compiled here. Results are in the order of formulas.
// With a pool the formulas are shared among its threads and the caller's; once stop is
// requested no further formula starts, and the results of those left out stay empty: a stopped
// call's results are for the bin.
std::vector<FormulaResult> evaluateFormulas(const HistoryHandle& history, std::span<const FormulaRecord> formulas,
                                            const FormulaTask& task, WorkerPool* pool = nullptr,
                                            std::stop_token stop = {}, std::span<const CompileResult> compiled = {});

// Evaluates the formulas of a table (all rows, in idx order) as the options say; nothing is
// read or written (the workbench stores the scores, see stored_table_evaluation.h). The computed values follow the
// selection flags; compiled as above.
TableEvaluation evaluateTable(const HistoryHandle& history, std::vector<FormulaRecord> formulas,
                              const TableEvaluationOptions& options, WorkerPool* pool = nullptr,
                              std::stop_token stop = {}, std::span<const CompileResult> compiled = {});

} // namespace kestrel

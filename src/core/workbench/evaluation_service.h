#pragma once
// The evaluation of the session's current list: here and now, or on the pool with its results
// applied on the owning thread (scores written back, the list's results set) and the history
// grid's per-period columns a block at a time; one expression or one formula's steps over the
// whole history.

#include "core/evaluate/evaluator.h"
#include "core/evaluate/formula_steps.h"
#include "core/evaluate/period_cells.h"
#include "core/evaluate/table_evaluation.h"
#include "core/formula/expression.h"
#include "core/formula/formula_record.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class Workbench;

// The values of one expression over the whole history, for inspection.
struct ExpressionValues {
    std::string expression; // the stored form it was read as
    std::optional<CompileError> error;
    FormulaResult result; // per-period results included
};

// A formula of the book and its calculation steps over the whole history.
struct StoredFormulaSteps {
    FormulaRecord formula;
    FormulaSteps steps;
};

// The callbacks of an evaluation started in the background; each runs on the owning thread.
struct EvaluationEvents {
    std::function<void()> listEvaluated;                        // the list has results
    std::function<void(std::span<const PeriodColumn>)> periods; // the history grid's columns of a block
    std::function<void()> finished;                             // nothing more will come
};

class EvaluationService {
public:
    explicit EvaluationService(Workbench& session) : session_(session) {}

    // evaluateTable of the current table here and now: results into the list, scores written back.
    // window overrides the settings' look-back window.
    const std::vector<EvaluatedFormula>& evaluateNow(const std::optional<StatisticsOptions>& window = std::nullopt);
    // The history grid's columns of the list's formulas first..first+count-1 (0-based, list
    // order), in the display mode of the settings.
    std::vector<PeriodColumn> periodColumns(std::size_t first, std::size_t count);
    // One expression over the whole history, period by period.
    ExpressionValues evaluateExpression(std::string_view text, int position, bool kill);
    // The calculation steps of the formula idx of the table of position over the history as it
    // is now; nothing when the table has no such formula.
    std::optional<StoredFormulaSteps> formulaSteps(int position, int idx);

    // The same evaluation on the pool; events arrive through poster. Starting another, or any
    // change made through the workbench, drops the results of the one running. With
    // perPeriodResults the history grid's columns of the page from ordinal pageStart (clamped,
    // see grid_pages.h) follow, a block at a time.
    void startEvaluation(bool perPeriodResults, EvaluationEvents events, int pageStart = 1);
    // The columns of another page of the history grid alone, once the list has its results;
    // until then the list is evaluated again with them.
    void startPageEvaluation(int pageStart, EvaluationEvents events);
    bool evaluating() const { return evaluating_; }
    void cancelEvaluation();

private:
    TableEvaluationOptions tableOptions(bool perPeriod) const;
    // Stops the running evaluation; cancelEvaluation also forgets that the list has results.
    void stopEvaluation();
    // The list's evaluation with write-back (list) and the columns of the page from pageStart
    // (with one), in that order, on the pool; the job running is stopped already.
    void startEvaluationJob(bool list, std::optional<int> pageStart, EvaluationEvents events);
    void applyEvaluation(TableEvaluation&& result);

    Workbench& session_;
    bool evaluating_ = false;
    bool listEvaluated_ = false; // the list holds the results of its latest evaluation
    std::vector<EvaluatedFormula> lastEvaluated_;
};

} // namespace kestrel

// The evaluation of the session's current list, here and now or on the pool, and the
// inspections of one expression or one formula over the whole history.

#include "core/workbench/evaluation_service.h"

#include "core/evaluate/grid_pages.h"
#include "core/formula/formula_table.h"
#include "core/formula/notation.h"
#include "core/workbench/stored_table_evaluation.h"
#include "core/workbench/workbench.h"

#include <algorithm>
#include <string_view>

namespace kestrel {
namespace {

// The history grid keeps every period of a formula only for a block of formulas at a time.
constexpr std::size_t kPeriodBlock = 256;

// The grid columns of formulas, whose first has ordinal firstOrdinal. Each formula's full
// per-period results live only until its column is made.
std::vector<PeriodColumn> computePeriodColumns(const HistoryHandle& history, std::span<const FormulaRecord> formulas,
                                               std::span<const CompileResult> compiled, int firstOrdinal,
                                               const FormulaTask& task, WorkerPool* pool, std::stop_token stop = {}) {
    std::vector<FormulaResult> results = evaluateFormulas(history, formulas, task, pool, stop, compiled);
    std::vector<PeriodColumn> columns;
    columns.reserve(results.size());
    const auto rows = static_cast<std::size_t>(history->periodCount());
    for (std::size_t k = 0; k < results.size(); ++k) {
        columns.push_back(periodColumn(firstOrdinal + static_cast<int>(k), results[k].periods, rows, task.display));
        results[k] = {};
    }
    return columns;
}

} // namespace

TableEvaluationOptions EvaluationService::tableOptions(bool perPeriod) const {
    TableEvaluationOptions options =
        TableEvaluationOptions::forTable(session_.position_, session_.currentSettings(), perPeriod);
    options.selected = session_.list_.flags().flags();
    return options;
}

void EvaluationService::applyEvaluation(TableEvaluation&& result) {
    writeBack(session_.openStore().db(), session_.position_, result);
    session_.list_.setResults(result.evaluated);
    lastEvaluated_ = std::move(result.evaluated);
    listEvaluated_ = true;
}

const std::vector<EvaluatedFormula>& EvaluationService::evaluateNow(const std::optional<StatisticsOptions>& window) {
    cancelEvaluation();
    TableEvaluationOptions options = tableOptions(false);
    if (window)
        options.task.window = *window;
    applyEvaluation(evaluateTable(session_.snapshot(), session_.list_.formulas(), options, session_.pool_.get(), {},
                                  *session_.compiled_));
    return lastEvaluated_;
}

std::vector<PeriodColumn> EvaluationService::periodColumns(std::size_t first, std::size_t count) {
    const std::vector<FormulaRecord>& formulas = session_.list_.formulas();
    first = std::min(first, formulas.size());
    count = std::min(count, formulas.size() - first);
    return computePeriodColumns(session_.snapshot(), std::span(formulas).subspan(first, count),
                                std::span(*session_.compiled_).subspan(first, count), static_cast<int>(first + 1),
                                tableOptions(true).task, session_.pool_.get());
}

ExpressionValues EvaluationService::evaluateExpression(std::string_view text, int position, bool kill) {
    ExpressionValues out;
    // Chinese names are translated first; a stored form passes through unchanged.
    out.expression = translateExpression(text);
    const CompileResult compiled = compileExpression(out.expression);
    if (!compiled.ok()) {
        out.error = compiled.error;
        return out;
    }
    FormulaTask task;
    task.position = position;
    task.kill = kill;
    task.perPeriod = true;
    task.display = DisplayMode::NextPeriod;
    out.result = Evaluator(session_.snapshot()).evaluate(compiled.program, task);
    return out;
}

void EvaluationService::cancelEvaluation() {
    stopEvaluation();
    listEvaluated_ = false;
}

void EvaluationService::stopEvaluation() {
    session_.evaluation_.cancel();
    evaluating_ = false;
}

void EvaluationService::startEvaluation(bool perPeriodResults, EvaluationEvents events, int pageStart) {
    cancelEvaluation();
    startEvaluationJob(true, perPeriodResults ? std::optional<int>(pageStart) : std::nullopt, std::move(events));
}

void EvaluationService::startPageEvaluation(int pageStart, EvaluationEvents events) {
    // Stopping a job whose list results have not arrived would leave the list without them: then
    // the list is evaluated again with the new page.
    const bool list = !listEvaluated_;
    stopEvaluation();
    startEvaluationJob(list, pageStart, std::move(events));
}

void EvaluationService::startEvaluationJob(bool list, std::optional<int> pageStart, EvaluationEvents events) {
    if (!session_.store_ || !session_.poster_)
        return;
    const JobSlot::Ticket ticket = session_.evaluation_.begin();
    evaluating_ = true;
    // The job works on copies: the owning thread may change the list while it runs, and then
    // its results are stale and dropped on arrival.
    auto formulas = std::make_shared<const std::vector<FormulaRecord>>(session_.list_.formulas());
    std::shared_ptr<const CompiledFormulas> compiled = session_.compiled_;
    auto shared = std::make_shared<EvaluationEvents>(std::move(events));
    const TableEvaluationOptions options = tableOptions(pageStart.has_value());
    TableEvaluationOptions listOptions = options;
    listOptions.task.perPeriod = false;
    // The formulas [first, first + count) of the history grid's page, 0-based.
    const int formulaCount = static_cast<int>(formulas->size());
    const auto first = static_cast<std::size_t>(pageStart ? clampPageStart(*pageStart, formulaCount) - 1 : 0);
    const auto count = static_cast<std::size_t>(pageStart ? pageLength(*pageStart, formulaCount) : 0);
    HistoryHandle history = session_.snapshot();
    Workbench::Poster post = session_.poster_;
    WorkerPool* pool = session_.pool_.get();
    const std::uint64_t generation = ticket.generation;
    const auto current = [this, generation] { return session_.evaluation_.isCurrent(generation); };

    pool->post([=, this, stop = ticket.stop] {
        if (list) {
            auto table = std::make_shared<TableEvaluation>(
                evaluateTable(history, *formulas, listOptions, pool, stop, *compiled));
            if (stop.stop_requested())
                return;
            post([this, table, shared, current] {
                if (!current())
                    return;
                try {
                    applyEvaluation(std::move(*table));
                } catch (const std::exception&) {
                    // A table that cannot be written keeps its list as it was.
                    return;
                }
                if (shared->listEvaluated)
                    shared->listEvaluated();
            });
        }
        // The page's columns, a block of formulas at a time.
        for (std::size_t done = 0; done < count && !stop.stop_requested(); done += kPeriodBlock) {
            const std::size_t from = first + done;
            const std::size_t size = std::min(kPeriodBlock, count - done);
            auto block = std::make_shared<std::vector<PeriodColumn>>(computePeriodColumns(
                history, std::span(*formulas).subspan(from, size), std::span(*compiled).subspan(from, size),
                static_cast<int>(from + 1), options.task, pool, stop));
            if (stop.stop_requested())
                return;
            post([block, shared, current] {
                if (current() && shared->periods)
                    shared->periods(*block);
            });
        }
        post([this, shared, current] {
            if (!current())
                return;
            evaluating_ = false;
            if (shared->finished)
                shared->finished();
        });
    });
}

std::optional<StoredFormulaSteps> EvaluationService::formulaSteps(int position, int idx) {
    if (!session_.store_)
        return std::nullopt;
    std::optional<FormulaRecord> formula = loadFormula(session_.store_->db(), position, idx);
    if (!formula)
        return std::nullopt;
    FormulaSteps steps = kestrel::formulaSteps(formula->code, session_.snapshot());
    return StoredFormulaSteps{std::move(*formula), std::move(steps)};
}

} // namespace kestrel

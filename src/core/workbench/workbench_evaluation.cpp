// The current list of the workbench and its evaluation, here and now or on the pool.

#include "core/evaluate/grid_pages.h"
#include "core/formula/formula_table.h"
#include "core/formula/notation.h"
#include "core/workbench/stored_table_evaluation.h"
#include "core/workbench/workbench.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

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

void Workbench::reloadList(const std::optional<SelectionFlags>& kept) {
    cancelEvaluation();
    std::vector<FormulaRecord> formulas;
    if (store_) {
        try {
            formulas = loadFormulas(store_->db(), position_);
        } catch (const std::exception&) {
            // A table that cannot be read lists no formulas.
        }
    }
    std::shared_ptr<const CompiledFormulas> compiled = compileReusing(formulas);
    typedProgram_.reset();
    if (listObserver_.aboutToChange)
        listObserver_.aboutToChange();
    list_.rebuild(std::move(formulas));
    compiled_ = std::move(compiled);
    if (kept)
        list_.keepFlags(*kept);
    if (listObserver_.changed)
        listObserver_.changed();
    markChanged(Change::List);
}

std::shared_ptr<const CompiledFormulas> Workbench::compileReusing(const std::vector<FormulaRecord>& formulas) const {
    std::unordered_map<std::string_view, const Program*> known;
    const std::vector<FormulaRecord>& listed = list_.formulas();
    for (std::size_t k = 0; k < listed.size() && k < compiled_->size(); ++k)
        if ((*compiled_)[k].ok())
            known.emplace(listed[k].code, &(*compiled_)[k].program);
    if (typedProgram_)
        known.emplace(typedProgram_->first, &typedProgram_->second);
    auto fresh = std::make_shared<CompiledFormulas>();
    fresh->reserve(formulas.size());
    for (const FormulaRecord& f : formulas) {
        const auto found = known.find(f.code);
        fresh->push_back(found != known.end() ? CompileResult{*found->second, std::nullopt}
                                              : compileExpression(f.code));
    }
    return fresh;
}

TableEvaluationOptions Workbench::tableOptions(bool perPeriod) const {
    TableEvaluationOptions options = TableEvaluationOptions::forTable(position_, settings_.current(), perPeriod);
    options.selected = list_.flags().flags();
    return options;
}

void Workbench::applyEvaluation(TableEvaluation&& result) {
    writeBack(openStore().db(), position_, result);
    list_.setResults(result.evaluated);
    lastEvaluated_ = std::move(result.evaluated);
    listEvaluated_ = true;
}

const std::vector<EvaluatedFormula>& Workbench::evaluateNow(const std::optional<StatisticsOptions>& window) {
    cancelEvaluation();
    TableEvaluationOptions options = tableOptions(false);
    if (window)
        options.task.window = *window;
    applyEvaluation(evaluateTable(snapshot(), list_.formulas(), options, pool_.get(), {}, *compiled_));
    return lastEvaluated_;
}

std::vector<PeriodColumn> Workbench::periodColumns(std::size_t first, std::size_t count) {
    const std::vector<FormulaRecord>& formulas = list_.formulas();
    first = std::min(first, formulas.size());
    count = std::min(count, formulas.size() - first);
    return computePeriodColumns(snapshot(), std::span(formulas).subspan(first, count),
                                std::span(*compiled_).subspan(first, count), static_cast<int>(first + 1),
                                tableOptions(true).task, pool_.get());
}

ExpressionValues Workbench::evaluateExpression(std::string_view text, int position, bool kill) {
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
    out.result = Evaluator(snapshot()).evaluate(compiled.program, task);
    return out;
}

void Workbench::cancelEvaluation() {
    stopEvaluation();
    listEvaluated_ = false;
}

void Workbench::stopEvaluation() {
    evaluation_.cancel();
    evaluating_ = false;
}

void Workbench::startEvaluation(bool perPeriodResults, EvaluationEvents events, int pageStart) {
    cancelEvaluation();
    startEvaluationJob(true, perPeriodResults ? std::optional<int>(pageStart) : std::nullopt, std::move(events));
}

void Workbench::startPageEvaluation(int pageStart, EvaluationEvents events) {
    // Stopping a job whose list results have not arrived would leave the list without them: then
    // the list is evaluated again with the new page.
    const bool list = !listEvaluated_;
    stopEvaluation();
    startEvaluationJob(list, pageStart, std::move(events));
}

void Workbench::startEvaluationJob(bool list, std::optional<int> pageStart, EvaluationEvents events) {
    if (!store_ || !poster_)
        return;
    const JobSlot::Ticket ticket = evaluation_.begin();
    evaluating_ = true;
    // The job works on copies: the owning thread may change the list while it runs, and then
    // its results are stale and dropped on arrival.
    auto formulas = std::make_shared<const std::vector<FormulaRecord>>(list_.formulas());
    std::shared_ptr<const CompiledFormulas> compiled = compiled_;
    auto shared = std::make_shared<EvaluationEvents>(std::move(events));
    const TableEvaluationOptions options = tableOptions(pageStart.has_value());
    TableEvaluationOptions listOptions = options;
    listOptions.task.perPeriod = false;
    // The formulas [first, first + count) of the history grid's page, 0-based.
    const int formulaCount = static_cast<int>(formulas->size());
    const auto first = static_cast<std::size_t>(pageStart ? clampPageStart(*pageStart, formulaCount) - 1 : 0);
    const auto count = static_cast<std::size_t>(pageStart ? pageLength(*pageStart, formulaCount) : 0);
    HistoryHandle history = snapshot();
    Poster post = poster_;
    WorkerPool* pool = pool_.get();
    const std::uint64_t generation = ticket.generation;
    const auto current = [this, generation] { return evaluation_.isCurrent(generation); };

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

} // namespace kestrel

/*
 * Evaluates formula lists over the history and wraps the results as a table evaluation.
 * evaluateTable narrows the formulas to the page's ordinals, slices any compiled forms the same
 * way and passes both to evaluateFormulas. That call either runs them on the caller's thread or
 * cuts them into chunks for a worker pool, each chunk handled by evaluateRange with its own
 * Evaluator. Results come back in formula order and are paired with ordinals and computed values.
 * The option presets build the shared FormulaTask from Settings.
 */
#include "core/evaluate/table_evaluation.h"

#include "core/evaluate/worker_pool.h"
#include "core/formula/formula_table.h"
#include "core/store/settings.h"

#include <algorithm>
#include <stdexcept>

namespace kestrel {
namespace {

// One Evaluator per range, so its scratch space is set up once per chunk; own is a private copy of
// the task, so setting each formula's kill never touches the task that other chunks read at the
// same time.
void evaluateRange(const HistoryHandle& history, std::span<const FormulaRecord> formulas, const FormulaTask& task,
                   std::span<const CompileResult> compiled, std::span<FormulaResult> results) {
    Evaluator evaluator(history);
    FormulaTask own = task;
    for (std::size_t k = 0; k < formulas.size(); ++k) {
        own.kill = formulas[k].kill;
        // With no compiled forms given, each formula is compiled here; otherwise compiled[k]
        // belongs to formulas[k], because callers slice both spans with the same offsets.
        const CompileResult local = compiled.empty() ? compileExpression(formulas[k].code) : CompileResult{};
        const CompileResult& c = compiled.empty() ? local : compiled[k];
        // A formula that fails to compile still gets a result, built from its compile error.
        results[k] = c.ok() ? evaluator.evaluate(c.program, own) : evaluator.failed(*c.error, own);
    }
}

} // namespace

StatisticsOptions statisticsOptions(const Settings& settings) {
    return {settings.windowLength(), settings.excludeCurrent, settings.weighted};
}

TableEvaluationOptions TableEvaluationOptions::forTable(int position, const Settings& settings, bool showPerPeriod) {
    TableEvaluationOptions o;
    o.task.position = position;
    o.task.window = statisticsOptions(settings);
    o.task.chance = true; // the list shows it beside each rate
    o.task.perPeriod = showPerPeriod;
    if (showPerPeriod)
        o.task.display = settings.showInCurrent ? DisplayMode::CurrentPeriod : DisplayMode::NextPeriod;
    o.writeBack = true;
    return o;
}

TableEvaluationOptions TableEvaluationOptions::forPage(int position, const Settings& settings, int firstOrdinal,
                                                       int lastOrdinal) {
    // Starts from the table preset with per-period results kept, then turns off write-back and the
    // chance baselines.
    TableEvaluationOptions o = forTable(position, settings, true);
    o.page = std::pair{firstOrdinal, lastOrdinal};
    o.writeBack = false;
    o.task.chance = false; // the grid shows no rates
    return o;
}

TableEvaluationOptions TableEvaluationOptions::forCalculation(int position, const Settings& settings) {
    TableEvaluationOptions o;
    o.task.position = position;
    o.task.window = statisticsOptions(settings);
    // The run-only pass counts plain periods whatever weighting the settings choose.
    o.task.window.weighted = false;
    o.task.mapping = NumberMapping::Remainder;
    o.task.statistics = StatisticsMode::LastRightRun;
    return o;
}

CompiledFormulas compileFormulas(std::span<const FormulaRecord> formulas) {
    CompiledFormulas compiled;
    compiled.reserve(formulas.size());
    for (const FormulaRecord& f : formulas)
        compiled.push_back(compileExpression(f.code));
    return compiled;
}

std::vector<FormulaResult> evaluateFormulas(const HistoryHandle& history, std::span<const FormulaRecord> formulas,
                                            const FormulaTask& task, WorkerPool* pool, std::stop_token stop,
                                            std::span<const CompileResult> compiled) {
    if (!compiled.empty() && compiled.size() != formulas.size())
        throw std::invalid_argument("evaluateFormulas: one compiled form per formula");
    std::vector<FormulaResult> results(formulas.size());
    if (!pool) {
        evaluateRange(history, formulas, task, compiled, results);
        return results;
    }
    // Chunks small enough to share out evenly and to notice a stop soon, large enough that an
    // evaluator's scratch space is set up rarely.
    const std::size_t workers = static_cast<std::size_t>(pool->threadCount()) + 1;
    // The caller takes part, hence workers = threads + 1; the chunk is about a quarter of each
    // worker's share, clamped to 1..64. Example: 1000 formulas and 3 threads give chunk =
    // ceil(1000 / 16) = 63 and 16 chunks.
    const std::size_t chunk = std::clamp<std::size_t>((formulas.size() + 4 * workers - 1) / (4 * workers), 1, 64);
    const std::size_t chunks = (formulas.size() + chunk - 1) / chunk;
    pool->parallelFor(
        chunks,
        [&](std::size_t c) {
            const std::size_t first = c * chunk;
            // The last chunk may be shorter; here 1000 - 15 * 63 = 55.
            const std::size_t count = std::min(chunk, formulas.size() - first);
            evaluateRange(history, formulas.subspan(first, count), task,
                          compiled.empty() ? compiled : compiled.subspan(first, count),
                          std::span(results).subspan(first, count));
        },
        stop);
    return results;
}

TableEvaluation evaluateTable(const HistoryHandle& history, std::vector<FormulaRecord> formulas,
                              const TableEvaluationOptions& options, WorkerPool* pool, std::stop_token stop,
                              std::span<const CompileResult> compiled) {
    TableEvaluation out;
    out.formulas = std::move(formulas);
    const int count = static_cast<int>(out.formulas.size());
    // The clamps turn an out-of-range or reversed page into an empty span instead of an
    // out-of-bounds slice. With 10 formulas, page {8, 20} gives ordinals 8..10, and page {12, 15}
    // gives first 11, last 10, no formulas.
    const int first = options.page ? std::clamp(options.page->first, 1, count + 1) : 1;
    const int last = options.page ? std::clamp(options.page->second, first - 1, count) : count;
    const std::span<const FormulaRecord> chosen =
        std::span<const FormulaRecord>(out.formulas)
            .subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
    if (!compiled.empty() && compiled.size() != out.formulas.size())
        throw std::invalid_argument("evaluateTable: one compiled form per formula");
    if (!compiled.empty())
        compiled = compiled.subspan(static_cast<std::size_t>(first - 1), chosen.size());
    std::vector<FormulaResult> results = evaluateFormulas(history, chosen, options.task, pool, stop, compiled);

    out.evaluated.reserve(results.size());
    for (std::size_t k = 0; k < results.size(); ++k) {
        EvaluatedFormula e;
        e.ordinal = first + static_cast<int>(k);
        const auto flag = static_cast<std::size_t>(e.ordinal - 1);
        // Ordinals past the end of a non-empty flag vector count as unselected.
        const bool selected = options.selected.empty() || (flag < options.selected.size() && options.selected[flag]);
        e.result = std::move(results[k]);
        if (selected && e.result.nextNumber)
            e.computedValue = std::to_string(*e.result.nextNumber);
        out.evaluated.push_back(std::move(e));
    }
    return out;
}

} // namespace kestrel

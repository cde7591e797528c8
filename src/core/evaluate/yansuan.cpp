/*
 * Evaluates one position's formula table, or a page of it, over several threads, and can store the
 * scores. Yansuan loads the table, clamps the page and passes the chosen slice to
 * evaluateFormulas. That function splits the slice into contiguous chunks, one thread each, and
 * each chunk is evaluated by its own Evaluator into its own slice of the results. Results are
 * numbered by their place in the whole table. With write-back, the scores are stored by row id and
 * copied into the loaded records.
 */
#include "core/evaluate/yansuan.h"

#include "core/formula/formula_table.h"
#include "core/store/settings.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>

namespace kestrel {
namespace {

// Each call builds its own Evaluator and its own copy of the task, so concurrent calls only read
// shared inputs and write disjoint result slices. A formula that fails to compile still yields a
// result, through evaluator.failed.
void evaluateRange(const HistoryHandle& history, std::span<const FormulaRecord> formulas, const FormulaTask& task,
                   std::span<FormulaResult> results) {
    Evaluator evaluator(history);
    FormulaTask own = task;
    for (std::size_t k = 0; k < formulas.size(); ++k) {
        own.kill = formulas[k].kill;
        const CompileResult compiled = compileExpression(formulas[k].gongshi);
        results[k] = compiled.ok() ? evaluator.evaluate(compiled.program, own) : evaluator.failed(*compiled.error, own);
    }
}

} // namespace

StatisticsOptions statisticsOptions(const Settings& settings) {
    return {settings.windowLength(), settings.excludeCurrent, settings.weighted};
}

YansuanOptions YansuanOptions::forTable(int position, const Settings& settings, bool showPerPeriod) {
    YansuanOptions o;
    o.task.position = position;
    o.task.window = statisticsOptions(settings);
    o.task.perPeriod = showPerPeriod;
    if (showPerPeriod)
        o.task.display = settings.showInCurrent ? DisplayMode::CurrentPeriod : DisplayMode::NextPeriod;
    o.writeBack = true;
    return o;
}

YansuanOptions YansuanOptions::forPage(int position, const Settings& settings, int firstOrdinal, int lastOrdinal) {
    YansuanOptions o = forTable(position, settings, true);
    o.page = std::pair{firstOrdinal, lastOrdinal};
    o.writeBack = false;
    return o;
}

// Unlike forTable, weighting is turned off whatever the settings say, and write-back and display
// keep the options' defaults.
YansuanOptions YansuanOptions::forCalcu(int position, const Settings& settings) {
    YansuanOptions o;
    o.task.position = position;
    o.task.window = statisticsOptions(settings);
    o.task.window.weighted = false;
    o.task.mapping = NumberMapping::Remainder;
    o.task.statistics = StatisticsMode::LastRightRun;
    return o;
}

std::vector<FormulaResult> evaluateFormulas(const HistoryHandle& history, std::span<const FormulaRecord> formulas,
                                            const FormulaTask& task, int threads) {
    std::vector<FormulaResult> results(formulas.size());
    // At least one worker and at most one per formula: threads 8 with 3 formulas gives 3 workers;
    // threads 0 or -2 gives 1, which runs on the calling thread.
    const std::size_t workers = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), 1,
                                                        std::max<std::size_t>(formulas.size(), 1));
    if (workers == 1) {
        evaluateRange(history, formulas, task, results);
        return results;
    }
    // Each thread writes only its own slot, and the block below joins every thread before the
    // slots are read.
    std::vector<std::exception_ptr> failures(workers);
    {
        std::vector<std::jthread> pool;
        // Rounded-up chunk size: 5 formulas over 4 workers gives chunk 2, so the workers get
        // [0,2), [2,4) and [4,5). The last worker's first is clamped to 5, so its range is empty.
        const std::size_t chunk = (formulas.size() + workers - 1) / workers;
        for (std::size_t w = 0; w < workers; ++w) {
            const std::size_t first = std::min(w * chunk, formulas.size());
            const std::size_t count = std::min(chunk, formulas.size() - first);
            pool.emplace_back([&, w, first, count] {
                try {
                    evaluateRange(history, formulas.subspan(first, count), task,
                                  std::span(results).subspan(first, count));
                } catch (...) {
                    failures[w] = std::current_exception();
                }
            });
        }
    }
    // The failure of the lowest-numbered worker is rethrown, not the earliest in time; the others
    // are dropped.
    for (const auto& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return results;
}

YansuanResult Yansuan(Database& db, const HistoryHandle& history, const YansuanOptions& options) {
    // The write-back below pairs a score with every formula of the table, so it needs the whole
    // table evaluated.
    if (options.writeBack && options.page)
        throw std::invalid_argument("Yansuan: only a whole table can be written back");
    YansuanResult out;
    out.formulas = loadFormulas(db, options.task.position);
    const int count = static_cast<int>(out.formulas.size());
    // Out-of-range pages shrink instead of throwing. With 10 formulas, page {8, 20} gives 8..10,
    // and page {12, 15} gives first 11 and last 10, an empty slice.
    const int first = options.page ? std::clamp(options.page->first, 1, count + 1) : 1;
    const int last = options.page ? std::clamp(options.page->second, first - 1, count) : count;
    const std::span<const FormulaRecord> chosen =
        std::span<const FormulaRecord>(out.formulas)
            .subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
    std::vector<FormulaResult> results = evaluateFormulas(history, chosen, options.task, options.threads);

    out.evaluated.reserve(results.size());
    for (std::size_t k = 0; k < results.size(); ++k) {
        EvaluatedFormula e;
        e.ordinal = first + static_cast<int>(k);
        const auto flag = static_cast<std::size_t>(e.ordinal - 1);
        // An empty selection selects every formula. Otherwise ordinal n uses selected[n - 1], and
        // ordinals past its end count as unselected.
        const bool selected = options.selected.empty() || (flag < options.selected.size() && options.selected[flag]);
        e.result = std::move(results[k]);
        if (selected && e.result.nextNumber)
            e.computedValue = std::to_string(*e.result.nextNumber);
        out.evaluated.push_back(std::move(e));
    }

    if (options.writeBack) {
        std::vector<std::int64_t> rowIds;
        std::vector<FormulaScore> scores;
        for (const EvaluatedFormula& e : out.evaluated) {
            rowIds.push_back(out.formulas[static_cast<std::size_t>(e.ordinal - 1)].rowId);
            scores.push_back(e.result.statistics.score);
        }
        storeScores(db, options.task.position, rowIds, scores);
        // Without a page, evaluated holds every formula in table order, so scores[k] belongs to
        // formulas[k]; idx is renumbered 1..n.
        for (std::size_t k = 0; k < out.formulas.size(); ++k) {
            out.formulas[k].idx = static_cast<int>(k + 1);
            out.formulas[k].score = scores[k];
        }
    }
    return out;
}

} // namespace kestrel

/*
 * Fills a CallTable for a run of target rows. The formulas are split into chunks of 32, and each
 * chunk gets its own Evaluator and scratch, running in parallel on a pool or in turn. Each formula
 * is compiled and evaluated once, from the row before the first one any window reads through the
 * row after the last target. Its drawable number and, when asked, its sliding-window score are
 * then written at every target row in the formula's own column, so chunks never write the same
 * calls.
 */
#include "core/analysis/call_table.h"

#include "core/evaluate/evaluator.h"
#include "core/evaluate/sliding_scores.h"
#include "core/evaluate/worker_pool.h"

#include <algorithm>
#include <vector>

namespace kestrel {
namespace {

// Formulas a thread takes at a time: enough that its evaluator is set up rarely.
constexpr std::size_t kChunk = 32;

struct Tabulation {
    const HistoryHandle& history;
    std::span<const FormulaRecord> formulas;
    FormulaTask task;
    bool withScores;
    CallTable& table;
    // The first row whose mark a window reads: the windows' first rows only move forward.
    int firstMark;
};

// What a thread keeps from one formula to the next.
struct Scratch {
    std::vector<std::uint8_t> marks;
    SlidingScores scores;
};

void tabulateFormula(const Tabulation& job, Evaluator& evaluator, std::size_t k, Scratch& scratch) {
    const TargetRows rows = job.table.rows();
    FormulaTask task = job.task;
    // Each formula carries its own kill flag; the rest of the task is shared by the job.
    task.kill = job.formulas[k].kill;
    const CompileResult compiled = compileExpression(job.formulas[k].code);
    if (compiled.ok())
        evaluator.predictRows(compiled.program, task, job.firstMark - 1, rows.last + 1);
    else
        evaluator.failed(*compiled.error, task);

    // Scores need rows from firstMark on; without them no score is written.
    const bool scored = job.withScores && rows.last >= job.firstMark;
    if (scored) {
        scratch.marks.resize(static_cast<std::size_t>(rows.last - job.firstMark + 1));
        for (int row = job.firstMark; row <= rows.last; ++row)
            scratch.marks[static_cast<std::size_t>(row - job.firstMark)] = evaluator.markOf(row) ? 1 : 0;
        // The marks buffer is reused from formula to formula, only resized, so a chunk allocates
        // it rarely.
        scratch.scores.reset(scratch.marks, job.firstMark, task.window.weighted);
    }
    for (int row = rows.first; row <= rows.last; ++row) {
        FormulaCall& call = job.table.at(row)[k];
        call.number = drawableNumber(evaluator.predicted(row));
        if (scored)
            call.score = scratch.scores.score(selectWindow(row + 1, task.window)).score;
    }
}

} // namespace

void tabulateCalls(const HistoryHandle& history, std::span<const FormulaRecord> formulas, std::size_t from,
                   std::size_t count, int position, const StatisticsOptions& window, bool withScores, CallTable& table,
                   WorkerPool* pool, std::stop_token stop) {
    Tabulation job{history,    formulas, {},
                   withScores, table,    std::max(1, selectWindow(table.rows().first + 1, window).first)};
    job.task.position = position;
    job.task.window = window;
    const std::size_t chunks = (count + kChunk - 1) / kChunk;
    const auto body = [&](std::size_t c) {
        Evaluator evaluator(history);
        Scratch scratch;
        const std::size_t first = from + c * kChunk;
        for (std::size_t k = first; k < std::min(first + kChunk, from + count); ++k)
            tabulateFormula(job, evaluator, k, scratch);
    };
    if (pool) {
        pool->parallelFor(chunks, body, stop);
        return;
    }
    // Without a pool, stop is checked before each chunk; e.g. count 100 gives chunks 0..3, the
    // last covering 4 formulas.
    for (std::size_t c = 0; c < chunks && !stop.stop_requested(); ++c)
        body(c);
}

} // namespace kestrel

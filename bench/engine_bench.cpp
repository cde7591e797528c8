// Throughput of formula evaluation in periods x formulas per second: the engine against the same
// work done as SQL statements per formula (UPDATE ... SET canshu, the PreCanshu walk, the marking
// statements and a statistics pass over the marks).
//
//   build/bin/engine_bench --benchmark_filter=/3000 --benchmark_format=json

#include "core/evaluate/table_evaluation.h"
#include "core/evaluate/worker_pool.h"
#include "core/formula/formula_table.h"
#include "core/store/store.h"
#include "support/history_builder.h"
#include "support/random_formula.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace kestrel {
namespace {

enum class Shape { Summed, Mixed };

std::vector<FormulaRecord> makeFormulas(Shape shape, int count) {
    test::RandomFormulaGenerator generator(static_cast<unsigned>(count) * 7 + static_cast<unsigned>(shape));
    std::vector<FormulaRecord> formulas(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        auto& f = formulas[static_cast<std::size_t>(k)];
        f.code = shape == Shape::Summed ? generator.columnSum(8).text : generator.next(3).text;
        f.kill = k % 4 != 0;
    }
    return formulas;
}

// Full statistics over every period: the heaviest setting of the look-back window.
FormulaTask fullTask() {
    FormulaTask task;
    task.position = 1;
    task.window = {0, true, true};
    return task;
}

// threads > 1: the calling thread and a pool of threads - 1 share the formulas, as in the
// workbench; such benchmarks are timed by the wall clock.
void runEngine(benchmark::State& state, Shape shape, int formulaCount, const FormulaTask& task = fullTask(),
               int threads = 1) {
    const int periods = static_cast<int>(state.range(0));
    const HistoryHandle history = HistorySnapshot::build(test::randomDraws(periods));
    const std::vector<FormulaRecord> formulas = makeFormulas(shape, formulaCount);
    std::unique_ptr<WorkerPool> pool = threads > 1 ? std::make_unique<WorkerPool>(threads - 1) : nullptr;
    for (auto _ : state) {
        std::vector<FormulaResult> results = evaluateFormulas(history, formulas, task, pool.get());
        benchmark::DoNotOptimize(results.data());
    }
    state.SetItemsProcessed(state.iterations() * periods * formulaCount);
}

void BM_Engine(benchmark::State& state) {
    runEngine(state, Shape::Summed, 1000);
}
void BM_EngineTenThousand(benchmark::State& state) {
    runEngine(state, Shape::Summed, 10000);
}
void BM_EngineMixed(benchmark::State& state) {
    runEngine(state, Shape::Mixed, 1000);
}
void BM_EngineTwoThreads(benchmark::State& state) {
    runEngine(state, Shape::Summed, 1000, fullTask(), 2);
}
void BM_EngineMixedTwoThreads(benchmark::State& state) {
    runEngine(state, Shape::Mixed, 1000, fullTask(), 2);
}
// BM_Engine with the chance baselines the formula list shows beside the rates.
void BM_EngineChance(benchmark::State& state) {
    FormulaTask task = fullTask();
    task.chance = true;
    runEngine(state, Shape::Summed, 1000, task);
}
// With the settings a new user has (the latest 300 periods): only those periods and the one
// before them are evaluated, so the cost hardly grows with the history; items still count R.
void BM_EngineDefaultWindow(benchmark::State& state) {
    FormulaTask task;
    task.window = StatisticsOptions{};
    runEngine(state, Shape::Summed, 1000, task);
}

// The statement-per-formula way, on a scratch database file of the same history.
class SqlReference {
public:
    explicit SqlReference(int periods) : store_(Store::open(dir_.path())) {
        store_.appendDraws(test::randomDraws(periods));
        // The way the history is walked to fill PreCanshu, row by row in period order.
        walk_ = std::make_unique<Statement>(store_.db().prepare("UPDATE Lishi SET PreCanshu = ?1 WHERE rowid = ?2"));
    }

    // One formula: value, previous value, marks, and the statistics pass over the marks.
    std::int64_t evaluate(const FormulaRecord& f) {
        Database& db = store_.db();
        Transaction tx(db);
        db.exec("UPDATE Lishi SET canshu = " + f.code);
        {
            Statement rows = db.prepare("SELECT rowid, canshu FROM Lishi ORDER BY strQQH");
            std::optional<double> previous;
            bool first = true;
            while (rows.step()) {
                if (!first) {
                    if (previous)
                        walk_->bind(1, static_cast<std::int64_t>(std::nearbyint(*previous)));
                    else
                        walk_->bindNull(1);
                    walk_->bind(2, rows.int64(0));
                    walk_->run();
                }
                first = false;
                previous = rows.optionalReal(1);
            }
        }
        db.exec("UPDATE Lishi SET GSCS = 0");
        db.exec(std::string("UPDATE Lishi SET GSCS = 1 WHERE ((((PreCanshu - 1) % 15) + 1) ") + (f.kill ? "<>" : "=") +
                " L1A)");
        Statement marks = db.prepare("SELECT GSCS FROM Lishi ORDER BY strQQH");
        std::vector<std::uint8_t> all;
        while (marks.step())
            all.push_back(static_cast<std::uint8_t>(marks.int64(0)));
        tx.commit();
        if (all.size() < 2)
            return 0;
        return scoreMarks(MarkBits(std::span(all).subspan(1)), true).rightSum;
    }

private:
    test::TempDir dir_;
    Store store_;
    std::unique_ptr<Statement> walk_;
};

// MOD of the stored form (always written " MOD " by the generator) is spelt % in SQLite.
std::string sqliteSpelling(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 5, " MOD ") == 0 || text.compare(i, 5, " mod ") == 0) {
            out += " % ";
            i += 5;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void runSql(benchmark::State& state, Shape shape) {
    const int periods = static_cast<int>(state.range(0));
    SqlReference reference(periods);
    std::vector<FormulaRecord> formulas = makeFormulas(shape, 8);
    for (auto& f : formulas)
        f.code = sqliteSpelling(f.code);
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(reference.evaluate(formulas[next++ % formulas.size()]));
    state.SetItemsProcessed(state.iterations() * periods);
}

void BM_SqlReference(benchmark::State& state) {
    runSql(state, Shape::Summed);
}
void BM_SqlReferenceMixed(benchmark::State& state) {
    runSql(state, Shape::Mixed);
}

void BM_Compile(benchmark::State& state) {
    const std::vector<FormulaRecord> formulas = makeFormulas(state.range(0) == 0 ? Shape::Summed : Shape::Mixed, 1000);
    for (auto _ : state)
        for (const auto& f : formulas)
            benchmark::DoNotOptimize(compileExpression(f.code));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formulas.size()));
    state.SetLabel(state.range(0) == 0 ? "summed" : "mixed");
}

BENCHMARK(BM_Engine)->Arg(500)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineChance)->Arg(500)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTenThousand)->Arg(500)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineMixed)->Arg(500)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTwoThreads)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineMixedTwoThreads)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineDefaultWindow)->Arg(500)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlReference)->Arg(500)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlReferenceMixed)->Arg(500)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compile)->Arg(0)->Arg(1);

} // namespace
} // namespace kestrel

BENCHMARK_MAIN();

// The past-period list: 2,000 formulas (one to four summed columns, two in three kill formulas,
// all selected) over 3,000 draws, each formula evaluated once and its per-period numbers counted
// a block at a time, on one thread; then the same through the workbench on the pool, Errarr
// written. Items are periods × formulas. For comparison, the statement-per-period way: for one
// (period, formula) pair, UPDATE Lishi SET canshu = <formula> and a walk from the first period
// to that one to read the value; its items are pairs, so 6,000,000 / items_per_second estimates
// the whole list that way.
//
//   build/bin/past_bench --benchmark_format=json

#include "core/analysis/past_periods.h"
#include "core/store/database.h"
#include "core/store/store.h"
#include "core/workbench/workbench.h"
#include "support/random_book.h"

#include <benchmark/benchmark.h>

namespace kestrel {
namespace {

constexpr int kDraws = 3000;
constexpr int kFormulas = 2000;

test::RandomBookWorkbench& book() {
    static test::RandomBookWorkbench shared(kDraws, kFormulas, 1);
    return shared;
}

void PastPeriodsOneThread(benchmark::State& state) {
    Workbench& workbench = book().workbench;
    const HistoryHandle history = workbench.snapshot();
    const std::vector<FormulaRecord>& formulas = workbench.list().formulas();
    const CompiledFormulas compiled = compileFormulas(formulas);
    for (auto _ : state) {
        const PastPeriods past = computePastPeriods(history, 1, formulas, compiled, {});
        benchmark::DoNotOptimize(past.periods.data());
    }
    state.SetItemsProcessed(state.iterations() * kDraws * kFormulas);
}
BENCHMARK(PastPeriodsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void PastPeriodsWorkbench(benchmark::State& state) {
    Workbench& workbench = book().workbench;
    for (auto _ : state)
        benchmark::DoNotOptimize(workbench.calculation().pastPeriodsNow().get());
    state.SetItemsProcessed(state.iterations() * kDraws * kFormulas);
}
BENCHMARK(PastPeriodsWorkbench)->Unit(benchmark::kMillisecond)->UseRealTime();

void StatementPerPeriod(benchmark::State& state) {
    Workbench& workbench = book().workbench;
    Database& db = workbench.store()->db();
    const std::vector<FormulaRecord>& formulas = workbench.list().formulas();
    Transaction tx(db); // kinder than the statement's own commit: a lower bound
    std::size_t k = 0;
    for (auto _ : state) {
        const FormulaRecord& f = formulas[k % formulas.size()];
        const std::size_t period = (k * 7919) % kDraws;
        db.exec("UPDATE Lishi SET canshu = " + f.code);
        Statement walk = db.prepare("SELECT canshu FROM Lishi ORDER BY strQQH");
        for (std::size_t i = 0; i <= period && walk.step(); ++i)
            benchmark::DoNotOptimize(walk.optionalReal(0));
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StatementPerPeriod)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrel

BENCHMARK_MAIN();

// The walk-forward backtest through the workbench: the latest 100 periods, positions 1..5 with
// 2,000 formulas each over 3,000 draws, by the selected formulas and by the best-formula walk
// (K = 1), default settings (look-back window of 300 periods), as many threads as cores. Items are
// periods × formulas tested.

#include "core/workbench/workbench.h"
#include "support/random_book.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace kestrel {
namespace {

constexpr int kDraws = 3000;
constexpr int kFormulas = 2000;
constexpr int kPeriods = 100;

void Backtest(benchmark::State& state) {
    const bool walk = state.range(0) != 0;
    test::RandomBookWorkbench book(kDraws, kFormulas, kPositionCount);
    BacktestRequest request;
    request.periods = kPeriods;
    request.prediction.upto = kPositionCount;
    request.prediction.method = walk ? PredictionMethod::BestWalk : PredictionMethod::Selected;

    for (auto _ : state) {
        const Parsed<kestrel::Backtest> run = book.workbench.calculation().backtestNow(request);
        if (!run)
            throw std::logic_error(run.error);
        benchmark::DoNotOptimize(run.value->rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kPeriods * kFormulas * kPositionCount);
}
BENCHMARK(Backtest)->ArgName("walk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kestrel

BENCHMARK_MAIN();

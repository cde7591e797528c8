// The next-period calculation through the workbench: positions 1..5 with 2,000 formulas each over
// 3,000 draws, by the selected formulas and by the best-formula walk (K = 1), default settings, as
// many threads as cores. Items are periods × formulas.

#include "core/workbench/workbench.h"
#include "support/random_book.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace kestrel {
namespace {

constexpr int kDraws = 3000;
constexpr int kFormulas = 2000;

void Predict(benchmark::State& state) {
    const bool walk = state.range(0) != 0;
    test::RandomBookWorkbench book(kDraws, kFormulas, kPositionCount);
    Workbench& workbench = book.workbench;
    PredictionRequest request;
    request.upto = kPositionCount;
    request.method = walk ? PredictionMethod::BestWalk : PredictionMethod::Selected;

    for (auto _ : state) {
        const Parsed<Prediction> prediction = workbench.calculation().predict(request);
        if (!prediction)
            throw std::logic_error(prediction.error);
        benchmark::DoNotOptimize(prediction.value->tallies.data());
    }
    state.SetItemsProcessed(state.iterations() * kDraws * kFormulas * kPositionCount);
}
BENCHMARK(Predict)->ArgName("walk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kestrel

BENCHMARK_MAIN();

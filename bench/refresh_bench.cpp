// The path of a typed draw through the core, as the main window runs it: the workbench's checks
// and insert, the columnar snapshot rebuilt for the new history, and the evaluation of the
// current table with write-back. 3,000 draws and 1,000 formulas; with the per-period results
// (the history grid's formula columns, a block of formulas at a time) or without.

#include "core/workbench/workbench.h"
#include "support/random_book.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace kestrel {
namespace {

constexpr int kDraws = 3000;
constexpr int kFormulas = 1000;

void StoreTypedDraw(benchmark::State& state) {
    const bool perPeriod = state.range(0) != 0;
    test::RandomBookWorkbench book(kDraws, kFormulas, 1);
    Workbench& workbench = book.workbench;
    const std::vector<std::string> numbers{"03", "07", "11", "12", "15"};
    constexpr std::size_t kBlock = 256; // as the history grid asks for them

    for (auto _ : state) {
        const std::string period = std::to_string(workbench.draws().nextPeriod()->next);
        if (!workbench.draws().storeDraw(period, "2020-05-08", numbers))
            throw std::logic_error("the benchmark's draw was refused");
        benchmark::DoNotOptimize(workbench.evaluation().evaluateNow().data());
        if (perPeriod)
            for (std::size_t first = 0; first < kFormulas; first += kBlock)
                benchmark::DoNotOptimize(workbench.evaluation().periodColumns(first, kBlock).data());

        state.PauseTiming(); // back to 3,000 draws for the next round
        workbench.draws().deleteLastDraw();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kDraws + 1) * kFormulas);
    state.counters["periods"] = kDraws + 1;
    state.counters["formulas"] = kFormulas;
}
BENCHMARK(StoreTypedDraw)->ArgName("perPeriod")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kestrel

BENCHMARK_MAIN();

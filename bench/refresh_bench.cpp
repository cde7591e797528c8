// The path of a typed draw through the core, as the main window runs it: the checks and the
// insert, reloading the history, rebuilding the columnar snapshot, and evaluating the current
// table with write-back. 3,000 draws and 1,000 formulas; with the per-period results (the
// history grid's formula columns) or without.

#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/yansuan.h"
#include "core/formula/formula_table.h"
#include "core/history/history_maintenance.h"
#include "core/history/manual_entry.h"
#include "core/history/period_numbers.h"
#include "core/store/settings.h"
#include "core/store/store.h"
#include "support/history_builder.h"
#include "support/random_formula.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <stdexcept>
#include <thread>

namespace kestrel {
namespace {

constexpr int kDraws = 3000;
constexpr int kFormulas = 1000;

void StoreTypedDraw(benchmark::State& state) {
    const bool perPeriod = state.range(0) != 0;
    test::TempDir dir;
    Store store = Store::open(dir.path());
    test::HistoryBuilder(2007001).addRandom(kDraws, 11).storeInto(store);
    {
        test::RandomFormulaGenerator generator(5);
        Transaction adding(store.db());
        for (int k = 1; k <= kFormulas; ++k) {
            const std::string gongshi = generator.columnSum(1 + k % 4).text;
            insertFormula(store.db(), 1, {0, k, gongshi, gongshi, k % 3 != 0, std::nullopt});
        }
        adding.commit();
    }
    const Settings settings;
    YansuanOptions options = YansuanOptions::forTable(1, settings, perPeriod);
    options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<std::string> numbers{"03", "07", "11", "12", "15"};

    for (auto _ : state) {
        const std::string period = std::to_string(QihaoXianshi(store.history())->next);
        if (!storeManualDraw(store, period, "2020-05-08", numbers))
            throw std::logic_error("the benchmark's draw was refused");
        const HistoryHandle snapshot = HistorySnapshot::build(store.history());
        const YansuanResult result = Yansuan(store.db(), snapshot, options);
        benchmark::DoNotOptimize(result.evaluated.data());

        state.PauseTiming(); // back to 3,000 draws for the next round
        deleteLastDraws(store, 1);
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

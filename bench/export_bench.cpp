// The history grid's workbook with per-period results: 3,000 draws and a page of 500 formula
// columns (one to four summed columns each), default settings, as many threads as cores. The
// whole command as the workbench runs it (the formulas' per-period columns made, then the
// workbook written and renamed into place), and the writing alone over columns made beforehand.
// Items are sheet cells.

#include "core/export/export_workbooks.h"
#include "core/export/history_sheet.h"
#include "core/workbench/workbench.h"
#include "support/random_book.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace kestrel {
namespace {

constexpr int kDraws = 3000;
constexpr std::size_t kPage = 500;

void setCounters(benchmark::State& state) {
    const auto cells = static_cast<std::int64_t>(kDraws + 1) * static_cast<std::int64_t>(6 + kPage);
    state.SetItemsProcessed(state.iterations() * cells);
    state.counters["rows"] = kDraws + 1;
    state.counters["columns"] = 6 + kPage;
}

void HistoryGridExport(benchmark::State& state) {
    test::RandomBookWorkbench book(kDraws, static_cast<int>(kPage), 1);
    Workbench& workbench = book.workbench;
    std::uintmax_t bytes = 0;
    for (auto _ : state)
        bytes = std::filesystem::file_size(workbench.exports().historyGrid(FormulaRange{0, kPage}));
    setCounters(state);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(HistoryGridExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void HistoryGridWorkbookOnly(benchmark::State& state) {
    test::RandomBookWorkbench book(kDraws, static_cast<int>(kPage), 1);
    Workbench& workbench = book.workbench;
    const std::vector<PeriodColumn> columns = workbench.evaluation().periodColumns(0, kPage);
    const HistoryGridSheet sheet(workbench.history(), workbench.list().formulas(), columns);
    const std::filesystem::path target = book.dir / kHistoryGridWorkbook;
    for (auto _ : state)
        writeWorkbook(target, sheet);
    setCounters(state);
}
BENCHMARK(HistoryGridWorkbookOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kestrel

BENCHMARK_MAIN();

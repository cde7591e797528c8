// Reading a formula text file of 20,000 lines across the five positions into the formula book:
// one transaction, every table rebuilt once on first entry, renumbered at the end.

#include "core/formula/formula_book.h"
#include "core/formula/formula_entry.h"
#include "core/store/store.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

constexpr int kLines = 20'000;
constexpr const char* kOrdinals[] = {"第一", "第二", "第三", "第四", "第五"};
constexpr const char* kNames[] = {"码", "大小", "单双", "5余", "3余", "平方", "互补数", "立方", "邻号和"};

enum Layout { Blocks, Interleaved, OneTable };

// Line i of the file: a distinct suffix-form formula for position i / (kLines / 5) (blocks),
// i % 5 (interleaved: the target table changes on every line) or always 第二 (one table).
std::string formulaLine(int i, Layout layout) {
    const int position = layout == Blocks ? i / (kLines / 5) : layout == Interleaved ? i % 5 : 1;
    const int a = i % 5;
    const int b = (i / 5) % 9;
    return std::string(kOrdinals[a]) + kNames[b] + "+" + kOrdinals[(a + 2) % 5] + kNames[(b + 4) % 9] + "*" +
           std::to_string(i / 45 + 1) + "=下期" + (i % 3 ? "杀" : "生") + kOrdinals[position] + "\r\n";
}

// Arguments: the layout, and whether the book already holds the same formulas (a second import,
// whose table rebuilds then drop every duplicate).
void ImportFormulaFile(benchmark::State& state) {
    const auto layout = static_cast<Layout>(state.range(0));
    const bool again = state.range(1) != 0;
    kestrel::test::TempDir dir;
    const auto file = dir / "formulas.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < kLines; ++i)
            out << formulaLine(i, layout);
    }
    kestrel::Store store = kestrel::Store::open(dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        kestrel::clearAllFormulas(store.db());
        bool kill = true;
        if (again)
            kestrel::importFormulaFile(store.db(), dir.path(), file, 1, kill);
        state.ResumeTiming();
        const kestrel::ImportReport report = kestrel::importFormulaFile(store.db(), dir.path(), file, 1, kill);
        if (report.stored != kLines)
            state.SkipWithError("not every line was stored");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ImportFormulaFile)
    ->ArgNames({"layout", "again"})
    ->ArgsProduct({{Blocks, Interleaved, OneTable}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

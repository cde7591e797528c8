// Candidates tested per second by the formula search: the engine (8 operands, the latest 300
// periods weighted, the default kill bounds) on one thread and on every thread, beside the same
// test done the database way, per candidate on an SQLite table of the history: canshu set by one
// UPDATE, PreCanshu written row by row in period order, the two marking statements and a walk
// reading the marks.
//
//   build/bin/search_bench --benchmark_filter=Engine/3000

#include "core/search/formula_search.h"
#include "core/store/store.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <future>
#include <memory>

namespace kestrel {
namespace {

SearchSpec benchSpec() {
    SearchSpec spec;
    spec.category = {1, true};
    spec.shape = {8, 0};
    spec.bounds = defaultBounds(true);
    spec.statistics = {300, false, true};
    spec.seed = 12345;
    return spec;
}

// Runs the search as the window does, as a job on the pool: with one thread that thread does all
// the work, with n threads the job's thread and n - 1 helpers.
void BM_Engine(benchmark::State& state) {
    const HistoryHandle history = HistorySnapshot::build(test::randomDraws(static_cast<int>(state.range(0))));
    const int threads = state.range(1) == 0 ? WorkerPool::defaultThreadCount() : static_cast<int>(state.range(1));
    WorkerPool pool(threads);
    const SearchSpec spec = benchSpec();
    constexpr std::uint64_t kPerIteration = 400'000;
    std::uint64_t next = 0;
    // On a shared machine the wall-clock rate depends on what else runs; the processor time the
    // process spends per candidate does not, and shows what the threads cost beside the work.
    const auto processSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double startedCpu = processSeconds();
    for (auto _ : state) {
        std::promise<SearchOutcome> done;
        pool.post([&] {
            done.set_value(runSearch(*history, spec, {next, std::nullopt, next + kPerIteration}, pool, {}, {}));
        });
        benchmark::DoNotOptimize(done.get_future().get());
        next += kPerIteration;
    }
    const auto tested = static_cast<double>(state.iterations() * kPerIteration);
    state.counters["candidates/s"] = benchmark::Counter(tested, benchmark::Counter::kIsRate);
    state.counters["per_cpu_s"] = tested / (processSeconds() - startedCpu);
    state.SetLabel(std::to_string(threads) + (threads == 1 ? " thread" : " threads"));
}

// The database way on a scratch copy of the history, one transaction per candidate.
class DatabaseWay {
public:
    explicit DatabaseWay(int periods) : store_(Store::open(dir_.path())) {
        store_.appendDraws(test::randomDraws(periods));
        walk_ = std::make_unique<Statement>(store_.db().prepare("UPDATE Lishi SET PreCanshu = ?1 WHERE rowid = ?2"));
    }

    FormulaScore test(const Candidate& candidate, const StatisticsOptions& options) {
        Database& db = store_.db();
        Transaction tx(db);
        db.exec("UPDATE Lishi SET canshu = " + codeText(candidate));
        {
            Statement rows = db.prepare("SELECT rowid, canshu FROM Lishi ORDER BY strQQH");
            std::optional<std::int64_t> previous;
            while (rows.step()) {
                if (previous) {
                    walk_->bind(1, (*previous - 1) % 15 + 1).bind(2, rows.int64(0));
                    walk_->run();
                }
                previous = static_cast<std::int64_t>(rows.real(1));
            }
        }
        db.exec("UPDATE Lishi SET GSGL = 0");
        db.exec("UPDATE Lishi SET GSGL = 1 WHERE (PreCanshu <> L1A)");
        Statement marks = db.prepare("SELECT GSGL FROM Lishi ORDER BY strQQH");
        std::vector<std::uint8_t> all;
        while (marks.step())
            all.push_back(static_cast<std::uint8_t>(marks.int64(0)));
        tx.commit();
        const Window window = selectWindow(static_cast<int>(all.size()), options);
        return scoreMarks(MarkBits(std::span(all).subspan(static_cast<std::size_t>(window.first),
                                                          static_cast<std::size_t>(window.count))),
                          options.weighted)
            .score;
    }

private:
    test::TempDir dir_;
    Store store_;
    std::unique_ptr<Statement> walk_;
};

void BM_DatabaseWay(benchmark::State& state) {
    DatabaseWay way(static_cast<int>(state.range(0)));
    const SearchSpec spec = benchSpec();
    std::uint64_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(way.test(makeCandidate(spec.shape, spec.seed, k++), spec.statistics));
    state.counters["candidates/s"] = benchmark::Counter(static_cast<double>(k), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Engine)
    ->ArgsProduct({{500, 3000, 10000}, {1, 0}})
    ->ArgNames({"R", "threads"}) // threads 0: one per core
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DatabaseWay)->Arg(500)->Arg(3000)->Arg(10000)->ArgName("R")->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrel

BENCHMARK_MAIN();

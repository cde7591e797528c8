// The workbench's formula search: the search, the scheme run and the optimisation on the pool,
// the same here and now for the command line, and the parameters they read.

#include "core/formula/formula_table.h"
#include "core/search/search_refusal.h"
#include "core/search/shuffled_search.h"
#include "core/workbench/workbench.h"

namespace kestrel {

// Entry p-1 holds position p's formula count, and every entry stays zero when no store is open.
std::array<int, 5> Workbench::formulaCounts() {
    std::array<int, 5> counts{};
    if (!store_)
        return counts;
    for (int p = 1; p <= kPositionCount; ++p)
        counts[static_cast<std::size_t>(p - 1)] = countFormulas(store_->db(), p);
    return counts;
}

// The settings are read at each call, so a search started after a settings change uses the new
// window length and weighting.
StatisticsOptions Workbench::searchStatistics() const {
    return {currentSettings().windowLength(), false, currentSettings().weighted};
}

// Refusals are judged against the number of draws currently in the history.
std::optional<std::string> Workbench::searchRefusal(const SearchSpec& spec) const {
    return kestrel::searchRefusal(spec, static_cast<int>(history().size()));
}

std::optional<std::string> Workbench::schemeRefusal(const SchemeSpec& spec) const {
    return kestrel::schemeRefusal(spec, static_cast<int>(history().size()));
}

std::optional<std::string> Workbench::optimisationRefusal(int holdout) const {
    return windowRefusal(searchStatistics(), holdout, static_cast<int>(history().size()));
}

namespace {

// The relay keeps the shared events alive and calls failed only when a handler was given.
std::function<void(const std::string&)> failedRelay(const std::shared_ptr<const SearchEvents>& events) {
    return [events](const std::string& message) {
        if (events->failed)
            events->failed(message);
    };
}

} // namespace

// Only one search-type job runs at a time, guarded by searching_, and nothing starts without a
// poster. The job runs on the pool and returns the function to run on the owning thread at its
// end. searching_ is cleared there, just before that function runs.
bool Workbench::startSearchJob(SearchJob job, std::function<void(const std::string&)> failed) {
    if (searching_ || !poster_)
        return false;
    const JobSlot::Ticket ticket = search_.begin();
    searching_ = true;
    // The snapshot is taken here on the owning thread, so the job sees the history as it was at
    // the start.
    HistoryHandle history = snapshot();
    // Events reach the owning thread only while the job is current: a workbench closing drops them.
    const Poster toOwner = toOwnerWhileCurrent(search_, ticket.generation);
    // The job is handed the pool itself: pool_ no longer points at it while it runs its last tasks
    // on closing.
    WorkerPool* pool = pool_.get();
    pool->post([this, pool, history, job = std::move(job), failed = std::move(failed), toOwner, stop = ticket.stop] {
        std::function<void()> finished;
        try {
            // Any exception from the job turns its end into the failed event, carrying the
            // exception's message.
            finished = job(*history, *pool, stop, toOwner);
        } catch (const std::exception& e) {
            // Out of memory part way: the run ends with its failure instead of its finished event.
            std::string message = std::string("搜索因故中止：") + e.what();
            finished = [failed, message] {
                if (failed)
                    failed(message);
            };
        }
        toOwner([this, finished = std::move(finished)] {
            searching_ = false;
            if (finished)
                finished();
        });
    });
    return true;
}

bool Workbench::startSearchRun(SearchRun run, SearchEvents events) {
    // The events are shared, so the progress relays and the finishing function each hold the same
    // copy across threads.
    auto shared = std::make_shared<const SearchEvents>(std::move(events));
    return startSearchJob(
        [run = std::move(run), shared](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                                       const Poster& toOwner) -> std::function<void()> {
            // Each progress report is posted to the owning thread only when a progress handler is
            // set.
            const SearchOutcome outcome = run(history, pool, stop, [&](const SearchProgress& p) {
                if (shared->progress)
                    toOwner([shared, p] { shared->progress(p); });
            });
            // The outcome is copied into the finishing function, which startSearchJob runs on the
            // owning thread.
            return [shared, outcome] {
                if (shared->searchFinished)
                    shared->searchFinished(outcome);
            };
        },
        failedRelay(shared));
}

bool Workbench::startSearch(const SearchSpec& spec, const SearchLimits& limits, SearchEvents events) {
    return startSearchRun(
        [spec, limits](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                       const SearchReport& report) { return runSearch(history, spec, limits, pool, stop, report); },
        std::move(events));
}

bool Workbench::startShuffledSearch(const SearchSpec& spec, std::uint64_t candidates, std::uint64_t shuffleSeed,
                                    SearchEvents events) {
    // The draws of the moment it starts, copied: the job permutes them away from the store.
    auto draws = std::make_shared<const std::vector<DrawRecord>>(history());
    return startSearchRun(
        [spec, candidates, shuffleSeed, draws](const HistorySnapshot&, WorkerPool& pool, std::stop_token stop,
                                               const SearchReport& report) {
            return runShuffledSearch(*draws, spec, candidates, shuffleSeed, pool, stop, report);
        },
        std::move(events));
}

bool Workbench::startScheme(const SchemeSpec& spec, const SchemeState& from, SearchEvents events) {
    auto shared = std::make_shared<const SearchEvents>(std::move(events));
    return startSearchJob(
        [this, spec, from, shared](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                                   const Poster& toOwner) -> std::function<void()> {
            using PositionEvent = std::function<void(int)> SearchEvents::*;
            // The relay returns an empty function when the event member is unset, so runScheme
            // sees no handler. Capturing toOwner by reference holds because runScheme completes
            // within the job's call, where toOwner lives.
            const auto relay = [&](PositionEvent event) -> std::function<void(int)> {
                if (!((*shared).*event))
                    return {};
                return [&toOwner, shared, event](int position) {
                    toOwner([shared, event, position] { ((*shared).*event)(position); });
                };
            };
            SchemeEvents events;
            events.positionStarted = relay(&SearchEvents::positionStarted);
            events.positionDone = relay(&SearchEvents::positionDone);
            // The report handler captures by reference for the same reason: it is used only during
            // the runScheme call below.
            if (shared->progress)
                events.report = [&](const SearchProgress& p) { toOwner([shared, p] { shared->progress(p); }); };
            const SchemeState state = runScheme(history, spec, from, pool, stop, events);
            return [shared, state] {
                if (shared->schemeFinished)
                    shared->schemeFinished(state);
            };
        },
        failedRelay(shared));
}

bool Workbench::startOptimisation(const SearchSpec& spec, int samples, SearchEvents events) {
    auto shared = std::make_shared<const SearchEvents>(std::move(events));
    return startSearchJob(
        [this, spec, samples, shared](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                                      const Poster& toOwner) -> std::function<void()> {
            const RunningBests bests =
                sampleBests(history, spec, samples, pool, stop, [&](const OptimisationProgress& p) {
                    if (shared->sampled)
                        toOwner([shared, p] { shared->sampled(p); });
                });
            return [shared, bests] {
                if (shared->optimisationFinished)
                    shared->optimisationFinished(bests);
            };
        },
        failedRelay(shared));
}

// This only requests a stop. searching_ is cleared when the job's end reaches the owning thread.
void Workbench::stopSearch() {
    search_.requestStop();
}

// The search runs on the calling thread with an empty stop token, using the pool for its work.
SearchOutcome Workbench::searchNow(const SearchSpec& spec, const SearchLimits& limits, const SearchReport& report) {
    const HistoryHandle history = snapshot();
    return runSearch(*history, spec, limits, *pool_, {}, report);
}

SearchOutcome Workbench::shuffledSearchNow(const SearchSpec& spec, std::uint64_t candidates, std::uint64_t shuffleSeed,
                                           const SearchReport& report) {
    return runShuffledSearch(history(), spec, candidates, shuffleSeed, *pool_, {}, report);
}

ChanceRates Workbench::chanceRates(const SearchSpec& spec) const {
    return chanceRatesOf(spec, static_cast<int>(history().size()));
}

RunningBests Workbench::sampleNow(const SearchSpec& spec, int samples) {
    const HistoryHandle history = snapshot();
    return sampleBests(*history, spec, samples, *pool_, {}, {});
}

// Each position's seed is derived from seed and the position through positionSeed. The operand
// count comes from the stored search parameters.
SearchSpec Workbench::allPositionsSpec(int position, bool kill, std::uint64_t seed, std::optional<int> fixedConstant) {
    SearchSpec spec;
    spec.category = {position, kill};
    spec.shape = {searchParameters().operandCount(position), fixedConstant};
    spec.statistics = searchStatistics();
    spec.seed = positionSeed(seed, position);
    return spec;
}

// The stored bounds for the category are adjusted by bests, then saved together with the spec's
// operand count. The new bounds are returned.
SearchBounds Workbench::saveOptimised(const SearchSpec& spec, const RunningBests& bests) {
    SearchParameters parameters = searchParameters();
    const auto [position, kill] = spec.category;
    const SearchBounds bounds = bests.applyTo(parameters.bounds(position, kill));
    parameters.saveBounds(position, kill, bounds);
    parameters.saveOperandCount(position, spec.shape.operandCount);
    return bounds;
}

// Positions are sampled and saved one after another on the calling thread, and saved[p-1] holds
// position p's bounds.
std::array<SearchBounds, 5> Workbench::optimiseAllPositions(bool kill, int samples, std::uint64_t seed,
                                                            std::optional<int> fixedConstant) {
    std::array<SearchBounds, 5> saved{};
    for (int p = 1; p <= kPositionCount; ++p) {
        const SearchSpec spec = allPositionsSpec(p, kill, seed, fixedConstant);
        saved[static_cast<std::size_t>(p - 1)] = saveOptimised(spec, sampleNow(spec, samples));
    }
    return saved;
}

bool Workbench::startOptimiseAllPositions(bool kill, int samples, std::uint64_t seed, std::optional<int> fixedConstant,
                                          SearchEvents events) {
    // The stored parameters are read here, on the owning thread; the job only samples.
    std::array<SearchSpec, 5> specs;
    for (int p = 1; p <= kPositionCount; ++p)
        specs[static_cast<std::size_t>(p - 1)] = allPositionsSpec(p, kill, seed, fixedConstant);
    auto shared = std::make_shared<const SearchEvents>(std::move(events));
    return startSearchJob(
        [this, specs, samples, shared](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                                       const Poster& toOwner) -> std::function<void()> {
            int done = 0;
            // Positions are taken in order from 1. Each one's start is posted before its sampling
            // begins.
            for (const SearchSpec& spec : specs) {
                const int position = spec.category.position;
                if (shared->positionStarted)
                    toOwner([shared, position] { shared->positionStarted(position); });
                const RunningBests bests =
                    sampleBests(history, spec, samples, pool, stop, [&](const OptimisationProgress& p) {
                        if (shared->sampled)
                            toOwner([shared, p] { shared->sampled(p); });
                    });
                // A stop after sampling skips that position's save and ends the loop. In that case
                // done counts only the positions whose saves were posted.
                if (stop.stop_requested())
                    break;
                // Saving is posted to the owning thread, matching the parameters that were read
                // there when the specs were built.
                toOwner([this, shared, spec, bests] {
                    const SearchBounds saved = saveOptimised(spec, bests);
                    if (shared->positionOptimised)
                        shared->positionOptimised(spec.category.position, saved);
                });
                ++done;
            }
            return [shared, done] {
                if (shared->allPositionsOptimised)
                    shared->allPositionsOptimised(done);
            };
        },
        failedRelay(shared));
}

} // namespace kestrel

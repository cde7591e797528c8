// The session's formula search: the search, the scheme run and the optimisation on the pool, the
// same here and now for the command line, the parameters they read, and the results written into
// the book.

#include "core/workbench/search_service.h"

#include "core/formula/formula_book.h"
#include "core/formula/formula_table.h"
#include "core/game/attributes.h"
#include "core/search/search_refusal.h"
#include "core/search/shuffled_search.h"
#include "core/store/schema.h"
#include "core/workbench/workbench.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace kestrel {

// A new SearchParameters is built on every call, so it reflects what the session's settings store
// holds at that moment.
SearchParameters SearchService::searchParameters() {
    return SearchParameters(session_.settingsStore_);
}

std::array<int, 5> SearchService::formulaCounts() {
    std::array<int, 5> counts{};
    // Without an open store every count stays 0. Position p goes in slot p - 1.
    if (!session_.store_)
        return counts;
    for (int p = 1; p <= kPositionCount; ++p)
        counts[static_cast<std::size_t>(p - 1)] = countFormulas(session_.store_->db(), p);
    return counts;
}

StatisticsOptions SearchService::searchStatistics() const {
    // The window length and the weighting come from the current settings; the middle field is
    // always false for searches.
    return {session_.currentSettings().windowLength(), false, session_.currentSettings().weighted};
}

std::optional<std::string> SearchService::searchRefusal(const SearchSpec& spec) const {
    return kestrel::searchRefusal(spec, static_cast<int>(session_.history().size()));
}

std::optional<std::string> SearchService::schemeRefusal(const SchemeSpec& spec) const {
    return kestrel::schemeRefusal(spec, static_cast<int>(session_.history().size()));
}

std::optional<std::string> SearchService::optimisationRefusal(int holdout) const {
    return windowRefusal(searchStatistics(), holdout, static_cast<int>(session_.history().size()));
}

namespace {

// The events are shared, and the failure is relayed only when the caller set a failed callback.
std::function<void(const std::string&)> failedRelay(const std::shared_ptr<const SearchEvents>& events) {
    return [events](const std::string& message) {
        if (events->failed)
            events->failed(message);
    };
}

} // namespace

bool SearchService::startSearchJob(SearchJob job, std::function<void(const std::string&)> failed) {
    // Only one search job at a time, and none without a poster to reach the owning thread.
    if (searching_ || !session_.poster_)
        return false;
    const JobSlot::Ticket ticket = session_.search_.begin();
    searching_ = true;
    // The job reads this snapshot taken at start, not the session's live history.
    HistoryHandle history = session_.snapshot();
    // Events reach the owning thread only while the job is current: a workbench closing drops them.
    const Poster toOwner = session_.toOwnerWhileCurrent(session_.search_, ticket.generation);
    // The job is handed the pool itself: session_.pool_ no longer points at it while it runs its last tasks
    // on closing.
    WorkerPool* pool = session_.pool_.get();
    // Every capture is by value or by pointer, because the lambda runs on a pool thread after this
    // method has returned.
    pool->post([this, pool, history, job = std::move(job), failed = std::move(failed), toOwner, stop = ticket.stop] {
        std::function<void()> finished;
        try {
            finished = job(*history, *pool, stop, toOwner);
        } catch (const std::exception& e) {
            // Out of memory part way: the run ends with its failure instead of its finished event.
            std::string message = std::string("搜索因故中止：") + e.what();
            // The failed callback is wrapped as the finished action, so exactly one of failure and
            // finish is posted back.
            finished = [failed, message] {
                if (failed)
                    failed(message);
            };
        }
        // searching_ is cleared on the owning thread before the finished action runs, so that
        // action may start another search.
        toOwner([this, finished = std::move(finished)] {
            searching_ = false;
            if (finished)
                finished();
        });
    });
    return true;
}

bool SearchService::startSearchRun(SearchRun run, SearchEvents events) {
    // The events are moved into one shared object, so progress posts, the finish and the failure
    // all call the same callbacks without copying them.
    auto shared = std::make_shared<const SearchEvents>(std::move(events));
    return startSearchJob(
        [run = std::move(run), shared](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                                       const Poster& toOwner) -> std::function<void()> {
            // The report lambda holds toOwner by reference. That is valid because run returns
            // before the job does.
            const SearchOutcome outcome = run(history, pool, stop, [&](const SearchProgress& p) {
                // A progress post is made only when a progress callback exists.
                if (shared->progress)
                    toOwner([shared, p] { shared->progress(p); });
            });
            // The outcome is computed on the pool. Only this closure, which delivers it, runs on
            // the owning thread.
            return [shared, outcome] {
                if (shared->searchFinished)
                    shared->searchFinished(outcome);
            };
        },
        failedRelay(shared));
}

bool SearchService::startSearch(const SearchSpec& spec, const SearchLimits& limits, SearchEvents events) {
    return startSearchRun(
        [spec, limits](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                       const SearchReport& report) { return runSearch(history, spec, limits, pool, stop, report); },
        std::move(events));
}

bool SearchService::startShuffledSearch(const SearchSpec& spec, std::uint64_t candidates, std::uint64_t shuffleSeed,
                                        SearchEvents events) {
    // The draws of the moment it starts, copied: the job permutes them away from the store.
    auto draws = std::make_shared<const std::vector<DrawRecord>>(session_.history());
    return startSearchRun(
        [spec, candidates, shuffleSeed, draws](const HistorySnapshot&, WorkerPool& pool, std::stop_token stop,
                                               const SearchReport& report) {
            return runShuffledSearch(*draws, spec, candidates, shuffleSeed, pool, stop, report);
        },
        std::move(events));
}

bool SearchService::startScheme(const SchemeSpec& spec, const SchemeState& from, SearchEvents events) {
    auto shared = std::make_shared<const SearchEvents>(std::move(events));
    return startSearchJob(
        [this, spec, from, shared](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                                   const Poster& toOwner) -> std::function<void()> {
            using PositionEvent = std::function<void(int)> SearchEvents::*;
            // relay turns a SearchEvents member, picked by member pointer, into a SchemeEvents
            // callback that posts the position to the owning thread. An unset event gives an empty
            // function, so runScheme sees no callback for it.
            const auto relay = [&](PositionEvent event) -> std::function<void(int)> {
                if (!((*shared).*event))
                    return {};
                // toOwner is held by reference here as well, which is valid only while runScheme
                // is running.
                return [&toOwner, shared, event](int position) {
                    toOwner([shared, event, position] { ((*shared).*event)(position); });
                };
            };
            SchemeEvents events;
            events.positionStarted = relay(&SearchEvents::positionStarted);
            events.positionDone = relay(&SearchEvents::positionDone);
            if (shared->progress)
                events.report = [&](const SearchProgress& p) { toOwner([shared, p] { shared->progress(p); }); };
            // The scheme continues from the given state. The state it ends in is passed to
            // schemeFinished.
            const SchemeState state = runScheme(history, spec, from, pool, stop, events);
            return [shared, state] {
                if (shared->schemeFinished)
                    shared->schemeFinished(state);
            };
        },
        failedRelay(shared));
}

bool SearchService::startOptimisation(const SearchSpec& spec, int samples, SearchEvents events) {
    auto shared = std::make_shared<const SearchEvents>(std::move(events));
    return startSearchJob(
        [this, spec, samples, shared](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                                      const Poster& toOwner) -> std::function<void()> {
            // Sampling reports through sampled. The running bests are only delivered; saving them
            // is left to the caller (see saveOptimised).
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

void SearchService::stopSearch() {
    // Only a request: the job sees it through its stop token, and its finished action is still
    // posted back.
    session_.search_.requestStop();
}

// Runs synchronously on the calling thread using the session's pool, with an empty stop token, so
// it can't be stopped.
SearchOutcome SearchService::searchNow(const SearchSpec& spec, const SearchLimits& limits, const SearchReport& report) {
    const HistoryHandle history = session_.snapshot();
    return runSearch(*history, spec, limits, *session_.pool_, {}, report);
}

SearchOutcome SearchService::shuffledSearchNow(const SearchSpec& spec, std::uint64_t candidates,
                                               std::uint64_t shuffleSeed, const SearchReport& report) {
    return runShuffledSearch(session_.history(), spec, candidates, shuffleSeed, *session_.pool_, {}, report);
}

ChanceRates SearchService::chanceRates(const SearchSpec& spec) const {
    return chanceRatesOf(spec, static_cast<int>(session_.history().size()));
}

RunningBests SearchService::sampleNow(const SearchSpec& spec, int samples) {
    const HistoryHandle history = session_.snapshot();
    return sampleBests(*history, spec, samples, *session_.pool_, {}, {});
}

// Each position gets its own spec: its stored operand count, the settings' statistics, and a seed
// derived from the shared seed through positionSeed.
SearchSpec SearchService::allPositionsSpec(int position, bool kill, std::uint64_t seed,
                                           std::optional<int> fixedConstant) {
    SearchSpec spec;
    spec.category = {position, kill};
    spec.shape = {searchParameters().operandCount(position), fixedConstant};
    spec.statistics = searchStatistics();
    spec.seed = positionSeed(seed, position);
    return spec;
}

SearchBounds SearchService::saveOptimised(const SearchSpec& spec, const RunningBests& bests) {
    SearchParameters parameters = searchParameters();
    const auto [position, kill] = spec.category;
    // The bests are applied on top of the bounds already stored for this position and sense. The
    // result is saved together with the spec's operand count and returned.
    const SearchBounds bounds = bests.applyTo(parameters.bounds(position, kill));
    parameters.saveBounds(position, kill, bounds);
    parameters.saveOperandCount(position, spec.shape.operandCount);
    return bounds;
}

std::array<SearchBounds, 5> SearchService::optimiseAllPositions(bool kill, int samples, std::uint64_t seed,
                                                                std::optional<int> fixedConstant) {
    std::array<SearchBounds, 5> saved{};
    // Positions are sampled one after another, and each one's bounds are saved before the next is
    // sampled.
    for (int p = 1; p <= kPositionCount; ++p) {
        const SearchSpec spec = allPositionsSpec(p, kill, seed, fixedConstant);
        saved[static_cast<std::size_t>(p - 1)] = saveOptimised(spec, sampleNow(spec, samples));
    }
    return saved;
}

bool SearchService::startOptimiseAllPositions(bool kill, int samples, std::uint64_t seed,
                                              std::optional<int> fixedConstant, SearchEvents events) {
    // The stored parameters are read here, on the owning thread; the job only samples.
    std::array<SearchSpec, 5> specs;
    for (int p = 1; p <= kPositionCount; ++p)
        specs[static_cast<std::size_t>(p - 1)] = allPositionsSpec(p, kill, seed, fixedConstant);
    auto shared = std::make_shared<const SearchEvents>(std::move(events));
    return startSearchJob(
        [this, specs, samples, shared](const HistorySnapshot& history, WorkerPool& pool, std::stop_token stop,
                                       const Poster& toOwner) -> std::function<void()> {
            int done = 0;
            // For each position the job posts the start, samples, and posts the save to the owning
            // thread, where the parameters are written.
            for (const SearchSpec& spec : specs) {
                const int position = spec.category.position;
                if (shared->positionStarted)
                    toOwner([shared, position] { shared->positionStarted(position); });
                const RunningBests bests =
                    sampleBests(history, spec, samples, pool, stop, [&](const OptimisationProgress& p) {
                        if (shared->sampled)
                            toOwner([shared, p] { shared->sampled(p); });
                    });
                // A stop request skips the save of the position being sampled and ends the loop.
                if (stop.stop_requested())
                    break;
                toOwner([this, shared, spec, bests] {
                    const SearchBounds saved = saveOptimised(spec, bests);
                    if (shared->positionOptimised)
                        shared->positionOptimised(spec.category.position, saved);
                });
                // done counts the saves that were posted. A stop during the third position gives
                // 2.
                ++done;
            }
            return [shared, done] {
                if (shared->allPositionsOptimised)
                    shared->allPositionsOptimised(done);
            };
        },
        failedRelay(shared));
}

namespace {

// What makes two formula rows the same to the rebuild without duplicates.
using FormulaKey = std::tuple<bool, std::string, std::string>;

FormulaKey keyOf(const FormulaRecord& f) {
    // Two rows match only if their sense, code and Chinese text all agree; ids and other fields
    // are ignored.
    return {f.kill, f.code, f.chinese};
}

// Writes every run of results into its table and rebuilds the table at the end of the run, all
// in one transaction; returns the number of formulas Replace deleted. Replace empties a table
// when a run first enters it, so a later run into the same table adds to the earlier one's.
int writeRuns(Database& db, std::span<const SearchResult> results, ResultWrite write) {
    // The commit comes only after every run, so an exception thrown part way leaves nothing
    // committed.
    Transaction tx(db);
    int removed = 0;
    std::set<int> entered;
    // A run is a maximal stretch of consecutive results with the same position. For positions 1,
    // 1, 2, 1 there are three runs, and the last one goes into table 1 again.
    for (std::size_t first = 0, end = 0; first < results.size(); first = end) {
        const int position = results[first].position;
        if (position < 1 || position > kPositionCount)
            throw std::out_of_range("公式类别" + std::to_string(position) + "不存在（只有第一到第五类）");
        // Table 1 is emptied only on its first entry. In that example the last run into table 1
        // adds to the first run's formulas.
        if (entered.insert(position).second && write == ResultWrite::Replace) {
            // The table's formulas are counted before it is cleared, and that count is what the
            // function returns as removed.
            removed += countFormulas(db, position);
            db.exec("DELETE FROM " + formulaTableName(position));
        }
        // Each result keeps the sense it was found with, whatever sense the window shows now.
        for (end = first; end < results.size() && results[end].position == position; ++end)
            insertFormula(db, position,
                          FormulaRecord{0, std::nullopt, results[end].code, results[end].chinese, results[end].kill,
                                        std::nullopt});
        rebuildWithoutDuplicates(db, position);
    }
    tx.commit();
    return removed;
}

// The flags of the rebuilt list: a formula listed before keeps its flag (the first copy's, when
// the rebuild merged copies), a formula new to the list is selected.
SelectionFlags flagsAfterAppend(const FormulaList& before, const std::vector<FormulaRecord>& after) {
    std::map<FormulaKey, bool> kept;
    // Ordinals are 1-based. Because emplace keeps an existing key, a duplicate key keeps the flag
    // of its first copy.
    for (int ordinal = 1; ordinal <= before.size(); ++ordinal)
        kept.emplace(keyOf(before.formulas()[static_cast<std::size_t>(ordinal - 1)]), before.flags().selected(ordinal));
    SelectionFlags flags;
    // A formula whose key was not listed before keeps the state resetAll gives it.
    flags.resetAll(static_cast<int>(after.size()));
    for (std::size_t k = 0; k < after.size(); ++k)
        if (const auto found = kept.find(keyOf(after[k])); found != kept.end())
            flags.set(static_cast<int>(k) + 1, found->second);
    return flags;
}

} // namespace

DeletionOutcome SearchService::writeSearchResults(std::span<const SearchResult> results, ResultWrite write,
                                                  ResultPath path) {
    // With no results nothing is touched: no batch is opened, the evaluation isn't cancelled, and
    // an empty outcome is returned.
    if (results.empty())
        return {};
    // The batch groups the change reports of everything below. Writing is refused while an online
    // update runs, and the running evaluation is cancelled before the book changes.
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    Store& store = session_.openStore();
    session_.cancelEvaluation();
    int removed = 0;
    try {
        removed = writeRuns(store.db(), results, write);
    } catch (const std::exception& e) {
        // Any failure is rethrown as StoreError with a message saying the book is unchanged, which
        // the uncommitted transaction bears out.
        throw StoreError(std::string("搜索到的公式未能写入公式库，公式库没有改变：") + e.what());
    }
    session_.bookChanged();
    // Replace removes the user's formulas: like every removal of formulas, it compacts when it
    // removed any. Append removes nothing of the user's (only copies of formulas kept once).
    DeletionOutcome outcome = removed > 0 ? session_.compactAfter(removed) : DeletionOutcome{};

    if (path == ResultPath::Manual) {
        // The manual path switches the view to the position of the last result, whatever the
        // current position is.
        session_.setPosition(results.back().position);
        return outcome;
    }
    // The scheme paths keep the position shown and mark what they added.
    const bool currentTouched =
        std::ranges::any_of(results, [&](const SearchResult& r) { return r.position == session_.position_; });
    // If the shown table wasn't written, its flags are kept as they are. After Replace every
    // formula is new. After Append the flags are matched by key against the list as it was before.
    if (!currentTouched)
        session_.reloadList(session_.list_.flags());
    else if (write == ResultWrite::Replace)
        session_.reloadList(); // every formula left is one just added: all selected
    else
        session_.reloadList(flagsAfterAppend(session_.list_, loadFormulas(store.db(), session_.position_)));
    return outcome;
}

} // namespace kestrel

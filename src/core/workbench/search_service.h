#pragma once
// The formula search of the session: the single-category search, the scheme run over positions
// 1..5 and the optimisation of the bounds on the pool (one search job at a time), the same here
// and now for the command line, the parameters they read, and the results written into the book.

#include "core/search/formula_search.h"
#include "core/search/search_parameters.h"
#include "core/search/selection_bar.h"
#include "core/workbench/deletion_outcome.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

namespace kestrel {

class Workbench;

// The callbacks of a search, scheme run or optimisation in the background; each runs on the
// owning thread, in order. Only those of the kind started are called.
struct SearchEvents {
    std::function<void(const SearchProgress&)> progress;
    std::function<void(int position)> positionStarted; // scheme run
    std::function<void(int position)> positionDone;    // scheme run
    std::function<void(const OptimisationProgress&)> sampled;
    std::function<void(const SearchOutcome&)> searchFinished;
    std::function<void(const SchemeState&)> schemeFinished;
    std::function<void(const RunningBests&)> optimisationFinished;
    // "所有公式类…并保存": a position's bounds were saved; then the end, with how many positions
    // were done (fewer than five after a stop).
    std::function<void(int position, const SearchBounds& saved)> positionOptimised;
    std::function<void(int positionsDone)> allPositionsOptimised;
    // The run broke off (out of memory): no finished event of its kind comes, this does.
    std::function<void(const std::string& message)> failed;
};

// How search results go into the book: kept beside the tables' formulas, or in place of every
// formula of each table they name. The scheme paths select the formulas they add in the list
// shown; the manual ones show the position of the last result, all selected.
enum class ResultWrite { Append, Replace };
enum class ResultPath { Manual, Scheme };

class SearchService {
public:
    explicit SearchService(Workbench& session) : session_(session) {}

    SearchParameters searchParameters();
    // Rows of the tables Gongshi1..Gongshi5 (zeros without a store).
    std::array<int, 5> formulaCounts();
    // The history window and weighting of the settings, the current period always counted.
    StatisticsOptions searchStatistics() const;
    // Why a search, a scheme run or an optimisation sampling with that hold-out, over the history
    // as it is now, could never end (search_refusal.h), or nothing: asked before one starts.
    std::optional<std::string> searchRefusal(const SearchSpec& spec) const;
    std::optional<std::string> schemeRefusal(const SchemeSpec& spec) const;
    std::optional<std::string> optimisationRefusal(int holdout) const;
    // A search, scheme run or optimisation on the pool; false (nothing started) while one runs.
    // The history is the snapshot of the moment it starts.
    bool startSearch(const SearchSpec& spec, const SearchLimits& limits, SearchEvents events);
    // The same search's first `candidates` candidates on the history in an order drawn from
    // shuffleSeed (held in memory, never stored); its outcome counts the formulas that pass.
    bool startShuffledSearch(const SearchSpec& spec, std::uint64_t candidates, std::uint64_t shuffleSeed,
                             SearchEvents events);
    bool startScheme(const SchemeSpec& spec, const SchemeState& from, SearchEvents events);
    bool startOptimisation(const SearchSpec& spec, int samples, SearchEvents events);
    // Asks the running one to stop after its current block; its finished event still comes.
    void stopSearch();
    bool searching() const { return searching_; }
    // The same search here and now (the command line).
    SearchOutcome searchNow(const SearchSpec& spec, const SearchLimits& limits, const SearchReport& report);
    SearchOutcome shuffledSearchNow(const SearchSpec& spec, std::uint64_t candidates, std::uint64_t shuffleSeed,
                                    const SearchReport& report);
    // The selection bar of a search over the history as it is now.
    ChanceRates chanceRates(const SearchSpec& spec) const;
    // The sampling of the optimisation for one category here and now (the command line).
    RunningBests sampleNow(const SearchSpec& spec, int samples);
    // "所有公式类…并保存" here and now: for p = 1..5 the stored bounds and operand count of
    // (p, kill), samples candidates, the bests written into bounds 0, 3, 4, 7, 8 and saved.
    // Returns the saved bounds by position.
    std::array<SearchBounds, 5> optimiseAllPositions(bool kill, int samples, std::uint64_t seed,
                                                     std::optional<int> fixedConstant);
    // The same on the pool, with the same results: each position's sampling reports through
    // sampled after positionStarted, and its bounds are saved on the owning thread as soon as it
    // is done (positionOptimised); stopSearch stops it after the current block, leaving the
    // positions not done as they were. False (nothing started) while a search job runs.
    bool startOptimiseAllPositions(bool kill, int samples, std::uint64_t seed, std::optional<int> fixedConstant,
                                   SearchEvents events);
    // Writes results into the tables their positions name, all in one transaction: each table a
    // run of results touches is rebuilt without duplicates and renumbered. Every result keeps
    // its own sense. Throws StoreError with the message to show; then nothing is written.
    // Replace compacts when it deleted any formula; a failed compaction comes back in the
    // outcome (deleted: the formulas Replace removed).
    DeletionOutcome writeSearchResults(std::span<const SearchResult> results, ResultWrite write, ResultPath path);

private:
    using Poster = std::function<void(std::function<void()>)>;
    // Runs job on the pool over the snapshot of now, unless a search job runs already. The job
    // posts its events through the poster it is given; what it returns runs on the owning thread
    // after them, as its end.
    using SearchJob =
        std::function<std::function<void()>(const HistorySnapshot&, WorkerPool&, std::stop_token, const Poster&)>;
    // failed runs on the owning thread when the job throws instead of handing back its end.
    bool startSearchJob(SearchJob job, std::function<void(const std::string&)> failed);
    // A search job whose run reports progress and ends with searchFinished.
    using SearchRun =
        std::function<SearchOutcome(const HistorySnapshot&, WorkerPool&, std::stop_token, const SearchReport&)>;
    bool startSearchRun(SearchRun run, SearchEvents events);
    // The sampling of position p in "所有公式类…并保存": its stored operand count, the constant given.
    SearchSpec allPositionsSpec(int position, bool kill, std::uint64_t seed, std::optional<int> fixedConstant);
    // Saves the bounds the bests propose for (position, kill) and the operand count sampled with.
    SearchBounds saveOptimised(const SearchSpec& spec, const RunningBests& bests);

    Workbench& session_;
    bool searching_ = false;
};

} // namespace kestrel

#pragma once
// The search itself: candidates numbered from a seed, scored in blocks on every thread of the
// pool, accepted strictly in candidate order, so that a seeded run accepts the same formulas on
// any number of threads and stops exactly at its target. Also the scheme run over positions
// 1..5 and the sampling of the parameter optimisation, on the same engine.

#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/statistics.h"
#include "core/evaluate/worker_pool.h"
#include "core/formula/formula_record.h"
#include "core/search/candidate.h"
#include "core/search/candidate_scoring.h"
#include "core/search/search_parameters.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kestrel {

// The most results one search keeps; acceptances past it are not counted.
inline constexpr int kMaxSearchResults = 32767;

struct SearchSpec {
    Category category;
    CandidateShape shape;
    TextForm form = TextForm::Prefix;
    SearchBounds bounds{};
    StatisticsOptions statistics; // excludeCurrent ignored
    std::uint64_t seed = 0;
    // The latest periods kept out of the acceptance window (it ends that many periods earlier),
    // on which each accepted formula is scored afterwards; 0 keeps none.
    int holdout = 0;
};

struct SearchLimits {
    std::uint64_t firstCandidate = 0;           // a resumed search goes on from its tested count
    std::optional<int> acceptTarget;            // "自动中止": stop once this many were accepted
    std::optional<std::uint64_t> maxCandidates; // stop once the tested count reaches this
};

// An accepted formula, with the sense it was found with.
struct SearchResult {
    std::string code;    // code text
    std::string chinese; // Chinese text
    int position = 1;
    bool kill = true;
    FormulaScore score;
    std::optional<float> holdoutRate = std::nullopt; // its rate over the held-out periods, with a hold-out
};

// The candidate just tested, for the window's fields.
struct TestedCandidate {
    std::string chinese;
    FormulaScore score;
};

// Reported after every block, in order, on the thread that called run.
struct SearchProgress {
    std::uint64_t tested = 0;           // counted from 0, firstCandidate included
    std::vector<SearchResult> accepted; // new since the previous report
    std::optional<TestedCandidate> last;
};

struct SearchOutcome {
    std::uint64_t tested = 0;
    int accepted = 0;
    bool targetReached = false; // acceptTarget met (or maxCandidates reached)
    bool stopped = false;       // stop was requested before a limit was met
};

using SearchReport = std::function<void(const SearchProgress&)>;

// Candidate k of the search's run with its statistics, as the window shows the one just tested.
TestedCandidate testedCandidate(const SearchSpec& spec, std::uint64_t k, const FormulaScore& score);

// Blocking: runs on the calling thread and the pool until a limit is met or stop is requested.
// Block sizes grow until a block takes a few tens of milliseconds, so reports come several
// times a second. A limitless search runs until stopped.
SearchOutcome runSearch(const HistorySnapshot& history, const SearchSpec& spec, const SearchLimits& limits,
                        WorkerPool& pool, std::stop_token stop, const SearchReport& report);

// ---- Scheme run ----

enum class SchemeMode { Hold, Add }; // "公式保有数量" / "公式新增数量"

// The wanted formulas of positions 1..5 for a scheme run: nothing for a field that is not
// numeric (blank or text), the field in add mode, the field less the table's formulas in hold
// mode (nothing when that is 0 or below). Fields are read by their leading number.
std::array<std::optional<int>, 5> schemeTargets(const std::array<std::string, 5>& fields, SchemeMode mode,
                                                const std::array<int, 5>& existing);
// Formulas the run would add: "公式总保有量" shows existing total + this.
int plannedAdditions(const std::array<std::string, 5>& fields, SchemeMode mode, const std::array<int, 5>& existing);

struct SchemeSpec {
    std::array<std::optional<int>, 5> targets; // from schemeTargets
    bool kill = true;
    // Per position: the stored bounds of (p, kill) and the operand count the run uses there.
    std::array<SearchBounds, 5> bounds{};
    std::array<CandidateShape, 5> shapes{};
    TextForm form = TextForm::Prefix;
    StatisticsOptions statistics;
    std::uint64_t seed = 0;
    int holdout = 0; // as in SearchSpec, at every position
};

// Where a scheme run stands, for "继续" and for the labels (blue done, red current).
struct SchemeState {
    int position = 1; // 1..5, 6 when finished
    int acceptedHere = 0;
    std::uint64_t testedHere = 0;
};

struct SchemeEvents {
    std::function<void(int position)> positionStarted; // its label turns red
    std::function<void(int position)> positionDone;    // its label turns blue
    SearchReport report;
};

// Runs from state until position 6 or a stop; returns where it stands. Position p's candidates
// are keyed by (seed, p), so a paused run resumed gives the same formulas as one not paused.
SchemeState runScheme(const HistorySnapshot& history, const SchemeSpec& spec, SchemeState state, WorkerPool& pool,
                      std::stop_token stop, const SchemeEvents& events);

// ---- Parameter optimisation ----

// The five running bests, each drifting half way towards every better sample.
class RunningBests {
public:
    void add(const FormulaScore& sample);
    int samples() const { return samples_; }
    // Bounds 0, 3, 4, 7 and 8 from the bests (runs rounded half up, bound 8 at least 1); the
    // other five are kept from current.
    SearchBounds applyTo(const SearchBounds& current) const;

private:
    int samples_ = 0;
    float rate_ = 0, longestWrong_ = 0, longestRight_ = 0, lastWrong_ = 0, lastRight_ = 0;
};

struct OptimisationProgress {
    int sampled = 0;
    std::optional<TestedCandidate> last;
};

// Samples candidates 0..samples-1 of (spec.seed, spec.shape) for spec.category, scored on the
// pool and folded into the bests in candidate order. spec.bounds is not used.
RunningBests sampleBests(const HistorySnapshot& history, const SearchSpec& spec, int samples, WorkerPool& pool,
                         std::stop_token stop, const std::function<void(const OptimisationProgress&)>& report);

} // namespace kestrel

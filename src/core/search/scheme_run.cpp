// The scheme run: a wanted number of formulas for each of positions 1..5 in turn.

#include "core/game/attributes.h"
#include "core/search/formula_search.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

// The events are optional; an empty std::function is skipped, since calling it would throw.
void notify(const std::function<void(int)>& event, int position) {
    if (event)
        event(position);
}

} // namespace

std::array<std::optional<int>, 5> schemeTargets(const std::array<std::string, 5>& fields, SchemeMode mode,
                                                const std::array<int, 5>& existing) {
    std::array<std::optional<int>, 5> targets;
    for (std::size_t p = 0; p < fields.size(); ++p) {
        // A field without a leading number (blank or text) gets no target.
        const std::optional<double> value = leadingNumberOf(fields[p]);
        if (!value)
            continue;
        // Formulas are accepted until the count reaches the wanted number, so a fraction counts
        // as the next whole number.
        const double wanted = std::ceil(mode == SchemeMode::Add ? *value : *value - existing[p]);
        // A field of 5 with 8 existing wants -3 and gets no target; large wants are capped at
        // kMaxSearchResults, the most one search accepts.
        if (wanted > 0)
            targets[p] = static_cast<int>(std::min<double>(wanted, kMaxSearchResults));
    }
    return targets;
}

int plannedAdditions(const std::array<std::string, 5>& fields, SchemeMode mode, const std::array<int, 5>& existing) {
    int planned = 0;
    for (const std::optional<int>& target : schemeTargets(fields, mode, existing))
        planned += target.value_or(0);
    return planned;
}

SchemeState runScheme(const HistorySnapshot& history, const SchemeSpec& spec, SchemeState state, WorkerPool& pool,
                      std::stop_token stop, const SchemeEvents& events) {
    // Each position after the one resumed starts from zero accepted and zero tested.
    for (; state.position <= kPositionCount; state = {state.position + 1, 0, 0}) {
        // Returning before positionStarted leaves the state as it is, so continuing begins this
        // position again.
        if (stop.stop_requested())
            return state;
        const int p = state.position;
        const auto at = static_cast<std::size_t>(p - 1);
        notify(events.positionStarted, p);
        // A target of 5 with 3 accepted before a pause searches for 2 more; with nothing remaining
        // the position is marked done at once.
        const int remaining = spec.targets[at].value_or(0) - state.acceptedHere;
        if (remaining > 0) {
            SearchSpec search;
            search.category = {p, spec.kill};
            search.shape = spec.shapes[at];
            search.form = spec.form;
            search.bounds = spec.bounds[at];
            search.statistics = spec.statistics;
            search.seed = positionSeed(spec.seed, p);
            search.holdout = spec.holdout;
            // Numbered on from the candidates tested here already: a paused run goes on where it was.
            SearchLimits limits;
            // testedHere counts from 0, and runSearch returns the tested count including
            // firstCandidate, so it can be stored back as is.
            limits.firstCandidate = state.testedHere;
            limits.acceptTarget = remaining;
            const SearchOutcome outcome = runSearch(history, search, limits, pool, stop, events.report);
            state.testedHere = outcome.tested;
            state.acceptedHere += outcome.accepted;
            // Without its target the position stays current and positionDone does not fire, so a
            // resumed run picks up here.
            if (!outcome.targetReached)
                return state;
        }
        notify(events.positionDone, p);
    }
    return state;
}

} // namespace kestrel

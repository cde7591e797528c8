#include "core/evaluate/poisson_binomial.h"

#include <algorithm>
#include <vector>

namespace kestrel {

double upperTail(std::span<const double> chances, int hits) {
    if (hits <= 0)
        return 1.0;
    const auto trials = chances.size();
    const auto wanted = static_cast<std::size_t>(hits);
    if (wanted > trials)
        return 0.0;
    // odds[k], k < hits: P(k successes among the trials added so far); odds[hits]: P(hits or
    // more), a state never left. Counts that can no longer reach hits are dropped, so the work
    // goes with the trials times the smaller of the hits and the misses.
    std::vector<double> odds(wanted + 1, 0.0);
    odds[0] = 1.0;
    for (std::size_t i = 0; i < trials; ++i) {
        const double p = std::clamp(chances[i], 0.0, 1.0);
        const std::size_t left = trials - i - 1;                   // trials after this one
        const std::size_t low = wanted > left ? wanted - left : 0; // the fewest still worth keeping
        const std::size_t high = std::min(i + 1, wanted - 1);      // the most reached below hits
        odds[wanted] += odds[wanted - 1] * p;
        for (std::size_t k = high; k >= std::max<std::size_t>(low, 1); --k)
            odds[k] = odds[k] * (1.0 - p) + odds[k - 1] * p;
        if (low == 0)
            odds[0] *= 1.0 - p;
    }
    return std::min(odds[wanted], 1.0);
}

} // namespace kestrel

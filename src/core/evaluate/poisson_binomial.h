#pragma once
// How surprising a number of hits is when each trial had its own chance: the upper tail of the
// Poisson-binomial distribution (the count of successes among independent trials of unequal
// chances), computed exactly by adding one trial at a time to the distribution.

#include <span>

namespace kestrel {

// P(X >= hits), X the number of successes of independent trials with the given chances (each
// 0..1); 1 for hits <= 0, 0 for hits beyond the trials. Work and memory grow with the square and
// with the number of trials.
double upperTail(std::span<const double> chances, int hits);

} // namespace kestrel

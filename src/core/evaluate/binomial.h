#pragma once
// The binomial distribution's upper tail: how likely chance alone gives at least k right periods
// out of n when each is right with the same probability p. Used for the p-values beside the rates.

namespace kestrel {

// P(X >= k) for X ~ Binomial(n, p). Summed in the tail's own direction from its largest term, each
// term from the one before, so that it stays exact to a few units in the last place for any n up to
// hundreds of thousands and small tails do not cancel: a tail too small for a double is 0.
double binomialAtLeast(int n, int k, double p);

} // namespace kestrel

#include "core/evaluate/binomial.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

// log P(X = k): the binomial coefficient through lgamma, so that no factor overflows.
double logProbability(int n, int k, double p) {
    return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) + k * std::log(p) +
           (n - k) * std::log1p(-p);
}

// Terms from `from` on in one direction, relative to the first (which is 1): each the one before
// times ratio(i), where i is the term just summed. The terms shrink from the start, so the sum
// ends once they no longer change it.
template <typename Ratio> double relativeSum(int from, int to, int step, Ratio ratio) {
    double sum = 1;
    double term = 1;
    for (int i = from; i != to; i += step) {
        term *= ratio(i);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

} // namespace

double binomialAtLeast(int n, int k, double p) {
    if (k <= 0)
        return 1;
    if (k > n || p <= 0)
        return 0;
    if (p >= 1)
        return 1;
    const double odds = p / (1 - p);
    if (k > n * p) {
        // Above the mean every term is smaller than the one before: sum k, k + 1, .., n.
        const double sum = relativeSum(k, n, 1, [&](int i) { return (n - i) / (i + 1.0) * odds; });
        return std::min(1.0, std::exp(logProbability(n, k, p) + std::log(sum)));
    }
    // At or below the mean the tail is at least about a half: one less the terms k - 1, k - 2, .., 0.
    const double sum = relativeSum(k - 1, 0, -1, [&](int i) { return i / ((n - i + 1.0) * odds); });
    return std::clamp(1 - std::exp(logProbability(n, k - 1, p) + std::log(sum)), 0.0, 1.0);
}

} // namespace kestrel

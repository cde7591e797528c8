/*
 * Tests upperTail, the chance that at least `hits` of independent trials succeed, given each
 * trial's chance. The first test uses small cases worked by hand. The second uses equal chances,
 * where the result must equal the binomial tail, including a tail far too small to survive as one
 * minus the lower sum.
 */
#include "core/evaluate/poisson_binomial.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace kestrel {
namespace {

TEST(PoissonBinomial, TailsWorkedByHand) {
    struct Case {
        std::vector<double> chances;
        int hits;
        double tail;
    };
    // E.g. two fair trials, at least 1: 1 - 0.25 = 0.75. hits 0 gives 1 even with no trials, and
    // hits above the trial count gives 0.
    const Case cases[] = {
        {{0.5, 0.5}, 1, 0.75},
        {{0.5, 0.5}, 2, 0.25},
        {{0.2, 0.5, 0.9}, 2, 0.2 * 0.5 + 0.2 * 0.9 + 0.5 * 0.9 - 2 * 0.2 * 0.5 * 0.9}, // 0.55
        {{0.2, 0.5, 0.9}, 3, 0.09},
        {{1.0, 1.0, 0.0}, 2, 1.0},
        {{1.0, 1.0, 0.0}, 3, 0.0},
        {{0.3}, 0, 1.0},
        {{0.3}, 2, 0.0},
        {{}, 0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(upperTail(c.chances, c.hits), c.tail, 1e-12) << c.chances.size() << " trials, " << c.hits;
}

TEST(PoissonBinomial, EqualChancesGiveTheBinomialTailEvenFarOut) {
    // 100 kills at 14/15: all 100 right has chance (14/15)^100; a keep at 1/15 hit 30 times in
    // 100 is a tail far below any rounding of 1 - (lower part).
    const std::vector<double> kill(100, 14.0 / 15);
    EXPECT_NEAR(upperTail(kill, 100) / std::pow(14.0 / 15, 100), 1.0, 1e-9);
    const std::vector<double> keep(100, 1.0 / 15);
    double tail = 0;
    // Each term is C(100,k)(1/15)^k(14/15)^(100-k), formed in log space: lgamma(101) - lgamma(k+1)
    // - lgamma(101-k) is log C(100,k).
    for (int k = 30; k <= 100; ++k)
        tail += std::exp(std::lgamma(101.0) - std::lgamma(k + 1.0) - std::lgamma(101.0 - k) + k * std::log(1.0 / 15) +
                         (100 - k) * std::log(14.0 / 15));
    EXPECT_GT(tail, 0.0);
    // The ratio is compared rather than the difference, since an absolute tolerance would pass any
    // tiny result.
    EXPECT_NEAR(upperTail(keep, 30) / tail, 1.0, 1e-6);
}

} // namespace
} // namespace kestrel

#include "core/evaluate/binomial.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(Binomial, UpperTailsAgainstExactSums) {
    // Expected values summed in exact fractions.
    const struct {
        int n;
        int k;
        double p;
        double expected;
    } cases[] = {
        {3, 2, 0.5, 0.5},
        {5, 5, 14.0 / 15, 0.70824559670781895},       // (14/15)^5
        {4, 1, 1.0 / 15, 0.24116543209876543},        // 1 - (14/15)^4
        {20, 5, 1.0 / 15, 0.0087573295746319647},     // above the mean
        {301, 301, 14.0 / 15, 9.573478436069251e-10}, // a tail far from the mean
        {301, 290, 14.0 / 15, 0.017661453310012558},
        {301, 281, 14.0 / 15, 0.55299772821529769}, // at the mean
        {2000, 1900, 14.0 / 15, 0.0011237346618406592},
        {5000, 400, 1.0 / 15, 0.00012972973247861577},
        {5000, 300, 1.0 / 15, 0.97389022552088012}, // below the mean: one less the lower tail
        {10, 0, 1.0 / 15, 1},
        {6, 7, 0.5, 0},
        {5, 3, 1, 1},
        {5, 3, 0, 0},
        {0, 0, 0.5, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(binomialAtLeast(c.n, c.k, c.p), c.expected, c.expected * 1e-11 + 1e-15)
            << c.n << " " << c.k << " " << c.p;
}

TEST(Binomial, TailsFallAsTheCountRises) {
    double previous = 1;
    for (int k = 0; k <= 3000; ++k) {
        const double tail = binomialAtLeast(3000, k, 14.0 / 15);
        ASSERT_LE(tail, previous) << k;
        ASSERT_GE(tail, 0) << k;
        previous = tail;
    }
    EXPECT_EQ(binomialAtLeast(3000, 3000, 1.0 / 15), 0) << "too small for a double";
}

} // namespace
} // namespace kestrel

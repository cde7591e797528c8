#pragma once
// What chance alone gives a formula over its statistics window: the rate expected if its numbers
// were unrelated to the draws, weighted as the rate is, and the counts a binomial test reads.
// A period's chance of being marked right: a kill 14/15 where its number is drawable (1..15), 1
// where it names a number never drawn, 0 where it has no number (the period is marked wrong); a
// keep 1/15 where drawable, else 0.

#include "core/evaluate/statistics.h"

#include <cstdint>
#include <string>

namespace kestrel {

struct ChanceBaseline {
    double rate = 0; // percent, weighted as the rate
    // The periods whose chance is neither 0 nor 1 (drawable numbers), and how many of them were
    // right: the unweighted counts of the binomial test.
    int trials = 0;
    int rights = 0;
    double chance = 0; // of one of those periods: 14/15 for a kill, 1/15 for a keep

    bool operator==(const ChanceBaseline&) const = default;
};

// The baseline of a window from its marks and the periods whose number is drawable (both
// oldest first). The drawn numbers are 1..15, so a kill right in a period without a drawable
// number named one never drawn (sure to be right), and a keep is never right there.
ChanceBaseline chanceBaseline(const MarkBits& drawable, const MarkBits& marks, bool kill, bool weighted);

// Rate less baseline, in percentage points.
double liftOver(const ChanceBaseline& baseline, float rate);
// The one-sided p-value: how likely chance alone is right in at least as many of the trials.
double pValue(const ChanceBaseline& baseline);

// "随机水平 93.3333%，提升 +1.6279 个百分点，单侧二项检验 p = 0.1523（301 期中对 286 期）"
std::string chanceText(const ChanceBaseline& baseline, float rate);
// A p-value as the texts show it: "p = 0.1523", "p < 0.0001" below that.
std::string pValueText(double p);

} // namespace kestrel

#pragma once
// The selection bar of a search: the best rate chance alone reaches among as many candidates as
// were tried. A chance formula is right in each period of the window independently, with the
// chance of a drawable number (14/15 for a kill, 1/15 for a keep); its rate is weighted as the
// search weighs. The best of M such formulas is the M-fold maximum of independent rates, so any
// quantile of it follows from the distribution of one rate, which is computed here once per window.

#include "core/search/candidate_scoring.h"
#include "core/search/formula_search.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

class ChanceRates {
public:
    // The quantile the bar is shown at: the median of the best chance rate.
    static constexpr double kShownQuantile = 0.5;

    ChanceRates(const ScoringWindow& window, bool kill);

    int periods() const { return periods_; }
    // How likely one chance formula's rate (percent) is at least rate.
    double probabilityAtLeast(double rate) const;
    // The rate (percent) the best of `candidates` chance formulas stays at or below with
    // probability quantile.
    double bestOf(std::uint64_t candidates, double quantile = kShownQuantile) const;

private:
    int periods_ = 0;
    // Every rate a chance formula can have, ascending, and how likely a rate at least that is. A
    // weighted rate is computed with each period's weight rounded to a grid of some 32,000 steps
    // over the window's total weight, so it is exact unweighted and within about 0.01 points of
    // the true one weighted.
    std::vector<double> rates_;
    std::vector<double> atLeast_; // one longer than rates_, ending with 0
};

// The bar of a search over a history of periodCount periods.
ChanceRates chanceRatesOf(const SearchSpec& spec, int periodCount);

// "随机水平：验证 10000 个候选公式，纯随机最好约 98.6%"
std::string selectionBarText(const ChanceRates& rates, std::uint64_t candidates);

} // namespace kestrel

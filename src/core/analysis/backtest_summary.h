#pragma once
// How a walk-forward test came out beside chance. If the struck numbers had nothing to do with
// the draw, s struck numbers would miss the drawn one with chance 1 - s/15, and k kept numbers
// would hold it with chance k/15; over the periods the hits are then a sum of independent trials
// of those chances, and the p-value is the exact chance (Poisson-binomial) of at least as many.

#include "core/analysis/backtest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

// A period's chance of each call coming true by luck alone.
double killChance(const BacktestRow& row);
double keepChance(const BacktestRow& row);

// One kind of call over the periods of one position.
struct HitRate {
    int periods = 0;
    int hits = 0;
    double expected = 0; // the hits chance alone gives on average: the sum of the chances
    double pValue = 1;   // the chance of at least `hits` by luck alone (one-sided)

    double rate() const { return periods == 0 ? 0.0 : static_cast<double>(hits) / periods; }
    double chance() const { return periods == 0 ? 0.0 : expected / periods; }
    double lift() const { return rate() - chance(); }
};

struct PositionSummary {
    int position = 0;
    HitRate kill; // the struck numbers missed the drawn one
    HitRate keep; // the kept numbers held it
};

// Positions 1..upto in turn.
std::vector<PositionSummary> summarise(const Backtest& backtest);

// The texts both front ends show: a share as a percentage with two decimals ("93.33"), a lift in
// points with its sign ("+1.20", "-0.45"), a p-value with four significant digits ("0.0123",
// "1.5e-07").
std::string percentText(double share);
std::string liftText(double share);
std::string pValueFigure(double p);

// One point of a rolling rate: over the latest periods up to `period` (fewer at the start).
struct RollingPoint {
    std::int32_t period = 0;
    double rate = 0;
    double chance = 0;
};

// The kill (or keep) rate of one position over the latest `span` periods at each period.
std::vector<RollingPoint> rollingRates(const Backtest& backtest, int position, bool kill, int span);

} // namespace kestrel

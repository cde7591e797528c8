/*
 * Condenses a backtest into hit counts per position and kind of call, each set beside luck alone.
 * Each row's luck chance comes from the size of its struck or kept set. A position's chances are
 * summed into the expected hits and passed, with the hit count, to upperTail for the one-sided
 * p-value. The text helpers format these figures, and rollingRates gives the same rate and chance
 * over a sliding window of periods.
 */
#include "core/analysis/backtest_summary.h"

#include "core/evaluate/number_rules.h"
#include "core/evaluate/poisson_binomial.h"

#include <bit>
#include <cstdio>

namespace kestrel {
namespace {

struct Trial {
    bool hit = false;
    double chance = 0;
};

// kill picks the strike call (the struck numbers missed the draw); otherwise the keep call (the
// kept numbers held it).
Trial trialOf(const BacktestRow& row, bool kill) {
    return kill ? Trial{row.killRight(), killChance(row)} : Trial{row.keepHit(), keepChance(row)};
}

// Only the rows of the given position count; a position with no rows gives 0 periods and 0 hits.
HitRate hitRate(const Backtest& backtest, int position, bool kill) {
    HitRate rate;
    std::vector<double> chances;
    for (const BacktestRow& row : backtest.rows) {
        if (row.position != position)
            continue;
        const Trial trial = trialOf(row, kill);
        ++rate.periods;
        rate.hits += trial.hit ? 1 : 0;
        rate.expected += trial.chance;
        chances.push_back(trial.chance);
    }
    rate.pValue = upperTail(chances, rate.hits);
    return rate;
}

} // namespace

double killChance(const BacktestRow& row) {
    // For example, 3 numbers struck out of 15 gives 1 - 3/15 = 0.8.
    return 1.0 - static_cast<double>(std::popcount(row.struck)) / kNumbersPerDraw;
}

double keepChance(const BacktestRow& row) {
    return static_cast<double>(std::popcount(row.kept)) / kNumbersPerDraw;
}

std::vector<PositionSummary> summarise(const Backtest& backtest) {
    std::vector<PositionSummary> out;
    for (int p = 1; p <= backtest.upto; ++p)
        out.push_back({p, hitRate(backtest, p, true), hitRate(backtest, p, false)});
    return out;
}

namespace {

std::string printed(const char* format, double value) {
    char text[32];
    // snprintf cuts the text to the 31 characters that fit the buffer.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string percentText(double share) {
    return printed("%.2f", share * 100.0);
}

std::string liftText(double share) {
    // -0.00 reads as a loss that is not there.
    const double points = share * 100.0;
    // Points within ±0.005 print as +0.00; for example, a share of 0.00003 is 0.003 points.
    return printed("%+.2f", points > -0.005 && points < 0.005 ? 0.0 : points);
}

std::string pValueFigure(double p) {
    return printed("%.4g", p);
}

std::vector<RollingPoint> rollingRates(const Backtest& backtest, int position, bool kill, int span) {
    std::vector<RollingPoint> out;
    std::vector<Trial> trials;
    int hits = 0;
    double chance = 0;
    for (const BacktestRow& row : backtest.rows) {
        if (row.position != position)
            continue;
        trials.push_back(trialOf(row, kill));
        hits += trials.back().hit ? 1 : 0;
        chance += trials.back().chance;
        // A span below 1 counts as 1. Once more than span trials are in, the trial span places
        // back leaves the sums: with span 3, the fourth trial removes the first.
        if (trials.size() > static_cast<std::size_t>(std::max(span, 1))) {
            const Trial& gone = trials[trials.size() - 1 - static_cast<std::size_t>(std::max(span, 1))];
            hits -= gone.hit ? 1 : 0;
            chance -= gone.chance;
        }
        // Fewer trials are in at the start, so the second trial of a span of 3 divides by 2.
        const auto in = static_cast<double>(std::min(trials.size(), static_cast<std::size_t>(std::max(span, 1))));
        out.push_back({row.period, hits / in, chance / in});
    }
    return out;
}

} // namespace kestrel

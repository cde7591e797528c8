#pragma once
// How the next-period calculation counts the strikes of one target period, apart from how the
// formulas were evaluated: position by position, every selected formula, or the walk that takes
// the best formulas first until no more than K numbers are left unstruck. The calculation and the
// walk-forward test of it both count through here.

#include "core/analysis/prediction.h"
#include "core/evaluate/evaluator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrel {

// What the count takes from one formula at the target period.
struct FormulaCall {
    int number = 0;     // the number it strikes with, 1..15; 0: none (no value, or one never drawn)
    FormulaScore score; // over the look-back window that ends at the target period
};

// The number a prediction strikes with: itself when it can be drawn, else 0.
int drawableNumber(std::optional<std::int32_t> predicted);
// What a formula gives, from its evaluation at the target period.
FormulaCall callOf(const FormulaResult& result);

// One position's count: its tallies, the formulas visited and those of them counted, each by
// its place in the position's book, in visiting order.
struct PositionStrikes {
    Tally tally;
    std::vector<std::size_t> visited;
    std::vector<std::size_t> counted;
};

// Counts the positions of one calculation in turn, 1..upto: a walk carries the numbers a
// position leaves unstruck to the later ones, where they count as struck.
class StrikeCounter {
public:
    explicit StrikeCounter(const PredictionRequest& request) : request_(request) {}

    // calls[k] belongs to position.formulas[k].
    PositionStrikes count(const PositionBook& position, std::span<const FormulaCall> calls);

private:
    const PredictionRequest& request_;
    std::array<bool, 16> taken_{}; // left unstruck at an earlier position
};

} // namespace kestrel

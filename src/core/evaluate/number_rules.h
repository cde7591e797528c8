#pragma once
// The arithmetic of formula values: whole-number rounding, the database engine's MOD, the
// conversion of a value into the next period's previous value and the mapping onto a number 1..15.

#include <cmath>
#include <cstdint>
#include <optional>

namespace kestrel {

inline constexpr int kNumbersPerDraw = 15;

// How a value becomes a predicted number: ((v - 1) MOD 15) + 1 for the evaluation of a table,
// plain v MOD 15 for the Chinese export of all categories (which thus never predicts 15).
enum class NumberMapping { Standard, Remainder };

// Halves go to the even neighbour. Exact for every double and vectorisable: below 2^52 adding and
// subtracting 2^52 rounds in the current (round-to-nearest-even) mode; above it every double is
// whole and the shift is 0. No arithmetic is conditional, so a loop around it needs no branches.
inline double roundHalfEven(double x) {
    constexpr double kTwo52 = 4503599627370496.0;
    const double shift = std::fabs(x) < kTwo52 ? std::copysign(kTwo52, x) : 0.0;
    return (x + shift) - shift;
}

// MOD of the database engine: both operands rounded to whole numbers, halves to even, and the
// remainder takes the sign of the dividend (-4 MOD 15 = -4). NaN (no value) when the divisor
// rounds to 0 or an operand has no value.
inline double engineModulo(double a, double b) {
    const double divisor = roundHalfEven(b);
    if (divisor == 0 || std::isnan(divisor) || std::isnan(a))
        return NAN;
    const double r = std::fmod(roundHalfEven(a), divisor);
    return std::isfinite(r) ? r + 0.0 : NAN; // + 0.0 turns -0 into 0
}

// Previous value: the value as a 32-bit integer, halves to even; nothing when the value is missing
// or out of range.
inline std::optional<std::int32_t> toInt32(double value) {
    const double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

// The number a previous value predicts. Values of 0 or below give 0 or below (never drawn), except
// that ((v - 1) MOD 15) + 1 is 1 for v = -14, -29, ...
inline std::int64_t predictedNumber(std::int32_t n, NumberMapping mapping) {
    if (mapping == NumberMapping::Remainder)
        return n % kNumbersPerDraw;
    return (std::int64_t{n} - 1) % kNumbersPerDraw + 1;
}

} // namespace kestrel

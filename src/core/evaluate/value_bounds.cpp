#include "core/evaluate/value_bounds.h"

#include <algorithm>
#include <cfloat>

namespace kestrel {
namespace {

// Bounds are worked out in doubles; one step up keeps a rounded sum or product above the exact
// one. NaN (infinity times zero) means no bound.
double up(double x) {
    return std::isnan(x) ? INFINITY : std::nextafter(x, INFINITY);
}

// The largest magnitude after rounding half to even.
double roundedMagnitude(const ValueBound& b) {
    return b.whole ? b.magnitude : b.magnitude + 0.5;
}

} // namespace

ValueBound constantBound(double value) {
    return {std::trunc(value) == value, std::fabs(value)};
}

ValueBound columnBound(const HistorySnapshot& history, int column) {
    return {true, static_cast<double>(history.largestMagnitude(column))};
}

ValueBound binaryBound(OpCode op, const ValueBound& a, const ValueBound& b) {
    switch (op) {
    case OpCode::Add:
    case OpCode::Subtract:
        // Sums and products of whole numbers stay whole: beyond 2^52 every double is.
        return {a.whole && b.whole, up(a.magnitude + b.magnitude)};
    case OpCode::Multiply:
        return {a.whole && b.whole, up(a.magnitude * b.magnitude)};
    case OpCode::Divide:
        // A whole divisor is 0 (no value) or at least 1 in magnitude.
        return {false, b.whole ? a.magnitude : INFINITY};
    default:
        // MOD: the remainder is smaller than the rounded divisor and no larger than the rounded dividend.
        return {true, std::min(roundedMagnitude(a), roundedMagnitude(b))};
    }
}

BinaryForm binaryForm(OpCode op, const ValueBound& a, const ValueBound& b) {
    BinaryForm form;
    form.op = op;
    if (op == OpCode::Modulo) {
        form.roundLeft = !a.whole;
        form.roundRight = !b.whole;
        form.smallModulo = roundedMagnitude(a) + roundedMagnitude(b) <= kSmallModulo;
    } else if (op != OpCode::Divide) {
        form.mayOverflow = !(binaryBound(op, a, b).magnitude <= DBL_MAX);
    }
    return form;
}

} // namespace kestrel

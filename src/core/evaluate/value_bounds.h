#pragma once
// What is known of a formula's values before it runs, from the largest magnitude of each column:
// which of them are always whole numbers and how large they can get. A binary operator's kernel
// form leaves out the checks and roundings that these bounds show cannot change a result.

#include "core/evaluate/batch_kernels.h"

#include <cmath>

namespace kestrel {

// Every value that exists (is not NaN) satisfies |v| <= magnitude, and is a whole number when
// whole is set.
struct ValueBound {
    bool whole = false;
    double magnitude = INFINITY;
};

ValueBound constantBound(double value);
ValueBound columnBound(const HistorySnapshot& history, int column);
// The bound of a op b for a binary operator.
ValueBound binaryBound(OpCode op, const ValueBound& a, const ValueBound& b);

// The kernel form of a op b.
BinaryForm binaryForm(OpCode op, const ValueBound& a, const ValueBound& b);

// Every value that exists is a whole number n with -2^31 <= n <= 2^31 - 1.
inline bool wholeInInt32(const ValueBound& b) {
    return b.whole && b.magnitude <= 2147483647.0;
}

} // namespace kestrel

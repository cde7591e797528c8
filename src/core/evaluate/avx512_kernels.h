#pragma once
// AVX-512 forms of the batch kernels whose generic vector form the compiler can only spell with
// many more instructions: conversions between 32-bit integers and doubles, and comparisons kept
// as bit masks. They give exactly the results of the generic forms, and run only on processors
// with AVX-512 F, DQ, VL and BW, in builds that choose the batch kernels themselves.

#include <cstdint>

namespace kestrel::avx512 {

// The processor runs these kernels (worked out once).
bool available();

// MOD as the generic small-operand form (see kSmallModulo), with the same rounding choices and
// check; false when checked and some lanes were beyond the bound.
bool smallModulo(bool roundX, bool roundY, bool checked, const double* a, const double* b, double* out);

// markBatch: the marks of a batch as bits.
void markBatch(const std::int32_t* previousNumbers, const std::uint8_t* previousValid, const std::int32_t* drawn,
               std::uint64_t* marks, bool kill);

} // namespace kestrel::avx512

#pragma once
// AVX-512 forms of the batch kernels whose generic vector form the compiler can only spell with
// many more instructions: conversions between 32-bit integers and doubles, and comparisons kept
// as bit masks. They give exactly the results of the generic forms, and run only on processors
// with AVX-512 F, DQ, VL and BW, in builds that choose the batch kernels themselves.

#include "core/evaluate/batch_kernels.h"

#include <cstdint>

namespace kestrel::avx512 {

// The processor runs these kernels (worked out once).
bool available();

// MOD as the generic small-operand form (see kSmallModulo), with the same rounding choices and
// check; false when checked and some lanes were beyond the bound.
bool smallModulo(bool roundX, bool roundY, bool checked, const double* a, const double* b, double* out);

// The marks of a batch's predictions (see MarkTarget).
void markBatch(const std::int32_t* numbers, const std::uint8_t* valid, const MarkTarget& marks);

// mapBatch of doubles, marks included.
void mapBatch(const double* v, std::int32_t* numbers, std::uint8_t* valid, bool standard, bool wholeInInt32,
              const MarkTarget* marks);

} // namespace kestrel::avx512

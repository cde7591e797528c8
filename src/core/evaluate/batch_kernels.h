#pragma once
// The evaluator's inner loops: each kernel works on one batch of kBatchRows rows held in aligned
// arrays that do not overlap. On x86-64 each is built for AVX-512, AVX2 and the baseline, and
// the dynamic loader picks the one the processor runs; every build gives the same results.

#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/number_rules.h"
#include "core/formula/expression.h"

#include <cstdint>

namespace kestrel {

// What the bounds of a binary operator's operands settle before it runs, so that its kernel
// can leave the matching work out.
struct BinaryForm {
    OpCode op = OpCode::Add;
    bool mayOverflow = true; // + - *: a result may be infinite and must become "no value"
    bool roundLeft = true;   // MOD: the operand may hold fractions and is rounded first
    bool roundRight = true;
    // MOD: both rounded operands always satisfy |x| + |y| <= 2^24 (see kSmallModulo).
    bool smallModulo = false;
};

// Operands of MOD up to this (|x| + |y|, after rounding) are whole numbers that single precision
// holds exactly, and the truncated single-precision quotient is then the exact one.
inline constexpr double kSmallModulo = 16777216.0; // 2^24

// out = constant + four narrow columns; out += four narrow columns; out -= one. Unused places
// get a column of zeros.
void setBatch(std::int32_t* out, std::int32_t constant, const std::uint16_t* a, const std::uint16_t* b,
              const std::uint16_t* c, const std::uint16_t* d);
void addBatch(std::int32_t* out, const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c,
              const std::uint16_t* d);
void subtractBatch(std::int32_t* out, const std::uint16_t* a);

// Where the marks decided by a batch's predictions go: the number drawn in the row after each of
// the batch's rows, and a bit for each row of the batch (row i in bit i % 64 of bits[i / 64]),
// set when that prediction was right: for a kill when the predicted number was not drawn, for a
// keep when it was, and never without a prediction. drawable gets a bit the same way where the
// prediction is a number that can be drawn (1..15): the periods a chance formula could get either
// way.
struct MarkTarget {
    const std::int32_t* drawn = nullptr;
    std::uint64_t* bits = nullptr;
    std::uint64_t* drawable = nullptr;
    bool kill = true;
};

// The number each value predicts for the next period, and whether it predicts one; with marks,
// the marks those predictions decide as well.
// Whole-number values v with |v| < 2^31 - 1: every row predicts.
void mapBatch(const std::int32_t* v, std::int32_t* numbers, std::uint8_t* valid, NumberMapping mapping,
              const MarkTarget* marks);
// Doubles as the previous value turns them: halves to even, valid within 32 bits. With wholeInInt32 the
// caller knows every value to be NaN or a whole number within 32 bits.
void mapBatch(const double* v, std::int32_t* numbers, std::uint8_t* valid, NumberMapping mapping, bool wholeInInt32,
              const MarkTarget* marks);

void fillBatch(double* out, double value);
void negateBatch(const double* a, double* out);

// One binary operator over a batch, NaN where there is no value. False when some MOD operands
// were too large for the exact vector forms: the caller then computes the batch with engineModulo.
bool binaryBatch(const BinaryForm& form, const double* a, const double* b, double* out);

} // namespace kestrel

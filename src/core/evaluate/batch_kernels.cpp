#include "core/evaluate/batch_kernels.h"

#include "core/evaluate/avx512_kernels.h"
#include "core/evaluate/kernel_targets.h"
#include "core/evaluate/statistics.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestrel {
namespace {

constexpr auto kBatch = static_cast<std::ptrdiff_t>(kBatchRows);

// Operands of MOD below this are whole numbers whose quotient and product stay exact in doubles.
constexpr double kExactModulo = 4503599627370496.0; // 2^52

// Adding and subtracting 1.5 * 2^52 rounds every |x| < 2^51 to a whole number, halves to even
// (the rounding mode is round-to-nearest-even), and turns -0 into 0. Used only where larger
// values are out of range anyway or caught by a bound check.
constexpr double kRoundingShift = 6755399441055744.0; // 1.5 * 2^52

// Eight lanes as GCC vector types: one register in the AVX-512 clone, two or four narrower ones in
// the others. The arithmetic on them is written lane by lane as explicit selects, because the
// compiler turns the same scalar code into branches that stop it from vectorising. Every helper
// below is always inlined, so that it is compiled inside each clone of the kernel that uses it.
using Doubles = double __attribute__((vector_size(64)));
using Masks = std::int64_t __attribute__((vector_size(64))); // all ones or all zeros per lane
using Floats = float __attribute__((vector_size(32)));
using FloatMasks = std::int32_t __attribute__((vector_size(32)));
using Int32s = std::int32_t __attribute__((vector_size(32)));
using Words = std::uint32_t __attribute__((vector_size(32)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));
constexpr std::ptrdiff_t kLanes = 8;
static_assert(kBatchRows % kLanes == 0);

// Vectors are only passed to always-inlined helpers, so none crosses a call whose ABI differs
// between clones. The warning comes at the end of the file, so it stays off from here on.
#pragma GCC diagnostic ignored "-Wpsabi"

constexpr std::int64_t kSignBit = std::numeric_limits<std::int64_t>::min();

[[gnu::always_inline]] inline Doubles load(const double* p) {
    Doubles v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void store(double* p, Doubles v) {
    std::memcpy(p, &v, sizeof v);
}
[[gnu::always_inline]] inline Doubles broadcast(double x) {
    return Doubles{} + x;
}
[[gnu::always_inline]] inline Doubles magnitude(Doubles x) {
    return (Doubles)((Masks)x & ~kSignBit);
}
[[gnu::always_inline]] inline Floats magnitude(Floats x) {
    return (Floats)((FloatMasks)x & std::numeric_limits<std::int32_t>::max());
}
// |m| with the sign of s.
[[gnu::always_inline]] inline Doubles withSign(Doubles m, Doubles s) {
    return (Doubles)(((Masks)m & ~kSignBit) | ((Masks)s & kSignBit));
}
[[gnu::always_inline]] inline Doubles select(Masks m, Doubles a, Doubles b) {
    return (Doubles)(((Masks)a & m) | ((Masks)b & ~m));
}
[[gnu::always_inline]] inline Floats select(FloatMasks m, Floats a, Floats b) {
    return (Floats)(((FloatMasks)a & m) | ((FloatMasks)b & ~m));
}

// roundHalfEven lane by lane, the same operations: exact for every double.
[[gnu::always_inline]] inline Doubles roundHalfEven(Doubles x) {
    const Doubles shift = select(magnitude(x) < kExactModulo, withSign(broadcast(kExactModulo), x), Doubles{});
    return (x + shift) - shift;
}

// The same for |x| < 2^51 only (see kRoundingShift), in two operations.
[[gnu::always_inline]] inline Doubles roundSmall(Doubles x) {
    return (x + kRoundingShift) - kRoundingShift;
}

// Towards zero: the nearest whole number, one step back towards zero when that went past x.
[[gnu::always_inline]] inline Doubles truncated(Doubles x) {
    const Doubles r = roundHalfEven(x);
    return r + select(magnitude(r) > magnitude(x), -withSign(broadcast(1.0), x), Doubles{});
}

[[gnu::always_inline]] inline Doubles finiteOrNone(Doubles r) {
    return select(magnitude(r) <= DBL_MAX, r, broadcast(NAN));
}

[[gnu::always_inline]] inline bool anyLane(Masks m) {
    std::int64_t any = 0;
    for (std::ptrdiff_t lane = 0; lane < kLanes; ++lane)
        any |= m[lane];
    return any != 0;
}

using Column = const std::int32_t* __restrict;
using NarrowColumn = const std::uint16_t* __restrict;

// The predicted number of doubles, as the previous value: a whole number, halves to even, within 32 bits
// (else not valid); then ((n - 1) MOD 15) + 1 or n MOD 15, the remainder with the sign of the
// dividend. Every dividend d has |d| <= 2^31 + 1, and for those the product with kFifteenth, the
// next double above 1/15, truncates to the quotient d / 15 of whole numbers: it is never below the
// quotient and falls short of the next whole number by more than 1/15 - 2^31 * 2^-56. The
// remainder is then worked out in 32-bit words, where wrapping cannot change a result this small.
template <NumberMapping mapping, bool wholeInRange>
[[gnu::always_inline]] inline void mapDoubles(const double* __restrict v, std::int32_t* __restrict numbers,
                                              std::uint8_t* __restrict valid) {
    constexpr double kFifteenth = 0x1.1111111111112p-4;
    static_assert(kFifteenth > 1.0 / kNumbersPerDraw);
    constexpr double kOffset = mapping == NumberMapping::Standard ? 1.0 : 0.0;
    for (std::ptrdiff_t i = 0; i < kBatch; i += kLanes) {
        const Doubles x = load(v + i);
        Doubles n;
        Masks inRange;
        if constexpr (wholeInRange) {
            n = x;
            inRange = x == x;
        } else {
            // Values beyond 2^51 round wrongly here but stay far out of range; NaN is never in range.
            n = roundSmall(x);
            inRange = magnitude(n + 0.5) <= 2147483647.5; // -2^31 <= n <= 2^31 - 1
        }
        // Lanes out of range compute the number of 0, so that every conversion below is defined.
        const Doubles whole = select(inRange, n, broadcast(kOffset));
        const Words quotient = (Words) __builtin_convertvector((whole - kOffset) * kFifteenth, Int32s);
        const Words number = (Words) __builtin_convertvector(whole, Int32s) - ((quotient << 4) - quotient);
        const Bytes flag = __builtin_convertvector(inRange, Bytes) & 1;
        std::memcpy(numbers + i, &number, sizeof number);
        std::memcpy(valid + i, &flag, sizeof flag);
    }
}

template <OpCode op, bool mayOverflow>
[[gnu::always_inline]] inline void eachLane(const double* __restrict a, const double* __restrict b,
                                            double* __restrict out) {
    for (std::ptrdiff_t i = 0; i < kBatch; i += kLanes) {
        const Doubles x = load(a + i);
        const Doubles y = load(b + i);
        Doubles r;
        if constexpr (op == OpCode::Add)
            r = x + y;
        else if constexpr (op == OpCode::Subtract)
            r = x - y;
        else if constexpr (op == OpCode::Multiply)
            r = x * y;
        else
            r = x / y;
        store(out + i, mayOverflow ? finiteOrNone(r) : r);
    }
}

template <OpCode op>
[[gnu::always_inline]] inline void arithmetic(bool mayOverflow, const double* __restrict a, const double* __restrict b,
                                              double* __restrict out) {
    if (mayOverflow)
        eachLane<op, true>(a, b, out);
    else
        eachLane<op, false>(a, b, out);
}

// MOD of operands with |x| + |y| <= 2^24 after rounding: both are exact in single precision, and
// the correctly rounded single-precision quotient of such whole numbers never reaches the next
// whole number away from zero, so it truncates to the exact quotient and x - q * y is exact in
// doubles. A quotient that is not finite (a zero divisor, an operand without value) is set to 0
// before the conversion, and its lane then gets no value: a zero divisor has none, and NaN
// operands have none either. With checked, lanes beyond the bound are gathered by a bitwise or and
// the result is false: the caller computes the batch again in a form that handles them.
template <bool roundX, bool roundY, bool checked>
[[gnu::always_inline]] inline bool smallModulo(const double* __restrict a, const double* __restrict b,
                                               double* __restrict out) {
    Masks large{};
    for (std::ptrdiff_t i = 0; i < kBatch; i += kLanes) {
        Doubles x = load(a + i);
        Doubles y = load(b + i);
        if constexpr (roundX)
            x = roundSmall(x);
        if constexpr (roundY)
            y = roundSmall(y);
        if constexpr (checked)
            large |= magnitude(x) + magnitude(y) > kSmallModulo;
        const Floats quotient = __builtin_convertvector(x, Floats) / __builtin_convertvector(y, Floats);
        const Floats finite = select(magnitude(quotient) <= 1073741824.0f, quotient, Floats{});
        const Doubles q = __builtin_convertvector(__builtin_convertvector(finite, Int32s), Doubles);
        const Doubles r = x - q * y;
        store(out + i, select(y == 0.0, broadcast(NAN), r));
    }
    return !checked || !anyLane(large);
}

template <bool roundX, bool roundY>
[[gnu::always_inline]] inline bool smallModulo(bool checked, const double* __restrict a, const double* __restrict b,
                                               double* __restrict out) {
    return checked ? smallModulo<roundX, roundY, true>(a, b, out) : smallModulo<roundX, roundY, false>(a, b, out);
}

// MOD of operands below 2^52: x - trunc(x / y) * y is exact for such whole numbers, except that a
// correctly rounded x / y may reach the next whole number away from zero; the remainder then has
// the wrong sign and one |y| is added back towards zero. A zero divisor needs no test of its own:
// x / 0 is infinite or NaN, and so is the remainder. False when some lanes are larger.
[[gnu::always_inline]] inline bool exactModulo(const double* __restrict a, const double* __restrict b,
                                               double* __restrict out) {
    Masks large{};
    for (std::ptrdiff_t i = 0; i < kBatch; i += kLanes) {
        const Doubles x = roundHalfEven(load(a + i));
        const Doubles y = roundHalfEven(load(b + i));
        large |= magnitude(x) + magnitude(y) >= kExactModulo;
        const Doubles r = x - truncated(x / y) * y;
        const Doubles remainder = r + select(r * x < 0.0, withSign(y, x), Doubles{});
        store(out + i, finiteOrNone(remainder));
    }
    return !anyLane(large);
}

[[gnu::always_inline]] inline bool modulo(const BinaryForm& form, const double* __restrict a,
                                          const double* __restrict b, double* __restrict out) {
    const bool checked = !form.smallModulo;
    bool done;
    if (form.roundLeft)
        done = form.roundRight ? smallModulo<true, true>(checked, a, b, out)
                               : smallModulo<true, false>(checked, a, b, out);
    else
        done = form.roundRight ? smallModulo<false, true>(checked, a, b, out)
                               : smallModulo<false, false>(checked, a, b, out);
    return done || exactModulo(a, b, out);
}

KESTREL_BATCH_KERNEL bool vectorBinary(const BinaryForm& form, const double* __restrict a, const double* __restrict b,
                                       double* __restrict out) {
    switch (form.op) {
    case OpCode::Add:
        arithmetic<OpCode::Add>(form.mayOverflow, a, b, out);
        return true;
    case OpCode::Subtract:
        arithmetic<OpCode::Subtract>(form.mayOverflow, a, b, out);
        return true;
    case OpCode::Multiply:
        arithmetic<OpCode::Multiply>(form.mayOverflow, a, b, out);
        return true;
    case OpCode::Divide:
        eachLane<OpCode::Divide, true>(a, b, out);
        return true;
    default:
        return modulo(form, a, b, out);
    }
}

#ifdef KESTREL_AVX512_KERNELS
// The fallback of the AVX-512 MOD for lanes beyond its bound.
KESTREL_BATCH_KERNEL bool vectorExactModulo(const double* __restrict a, const double* __restrict b,
                                            double* __restrict out) {
    return exactModulo(a, b, out);
}
#endif

// See MarkTarget.
KESTREL_BATCH_KERNEL void vectorMarks(Column numbers, const std::uint8_t* __restrict valid, Column drawn,
                                      std::uint64_t* __restrict bits, std::uint64_t* __restrict drawableBits,
                                      bool kill) {
    alignas(64) std::uint8_t marks[kBatchRows];
    alignas(64) std::uint8_t drawable[kBatchRows];
    const std::uint8_t flip = kill ? 1 : 0;
    for (std::ptrdiff_t i = 0; i < kBatch; ++i) {
        marks[i] = valid[i] & (static_cast<std::uint8_t>(numbers[i] == drawn[i]) ^ flip);
        drawable[i] = valid[i] & static_cast<std::uint8_t>(static_cast<std::uint32_t>(numbers[i]) - 1u <
                                                           static_cast<std::uint32_t>(kNumbersPerDraw));
    }
    for (std::ptrdiff_t w = 0; w < kBatch / 64; ++w) {
        bits[w] = packMarks(marks + 64 * w);
        drawableBits[w] = packMarks(drawable + 64 * w);
    }
}

KESTREL_BATCH_KERNEL void vectorMap(Column v, std::int32_t* __restrict numbers, std::uint8_t* __restrict valid,
                                    NumberMapping mapping) {
    if (mapping == NumberMapping::Standard) {
        for (std::ptrdiff_t i = 0; i < kBatch; ++i)
            numbers[i] = (v[i] - 1) % kNumbersPerDraw + 1;
    } else {
        for (std::ptrdiff_t i = 0; i < kBatch; ++i)
            numbers[i] = v[i] % kNumbersPerDraw;
    }
    for (std::ptrdiff_t i = 0; i < kBatch; ++i)
        valid[i] = 1;
}

KESTREL_BATCH_KERNEL void vectorMap(const double* __restrict v, std::int32_t* __restrict numbers,
                                    std::uint8_t* __restrict valid, NumberMapping mapping, bool wholeInRange) {
    if (mapping == NumberMapping::Standard) {
        if (wholeInRange)
            mapDoubles<NumberMapping::Standard, true>(v, numbers, valid);
        else
            mapDoubles<NumberMapping::Standard, false>(v, numbers, valid);
    } else {
        if (wholeInRange)
            mapDoubles<NumberMapping::Remainder, true>(v, numbers, valid);
        else
            mapDoubles<NumberMapping::Remainder, false>(v, numbers, valid);
    }
}

} // namespace

KESTREL_BATCH_KERNEL void setBatch(std::int32_t* __restrict out, std::int32_t constant, NarrowColumn a, NarrowColumn b,
                                   NarrowColumn c, NarrowColumn d) {
    for (std::ptrdiff_t i = 0; i < kBatch; ++i)
        out[i] = constant + a[i] + b[i] + c[i] + d[i];
}

KESTREL_BATCH_KERNEL void addBatch(std::int32_t* __restrict out, NarrowColumn a, NarrowColumn b, NarrowColumn c,
                                   NarrowColumn d) {
    for (std::ptrdiff_t i = 0; i < kBatch; ++i)
        out[i] += a[i] + b[i] + c[i] + d[i];
}

KESTREL_BATCH_KERNEL void subtractBatch(std::int32_t* __restrict out, NarrowColumn a) {
    for (std::ptrdiff_t i = 0; i < kBatch; ++i)
        out[i] -= a[i];
}

KESTREL_BATCH_KERNEL void fillBatch(double* __restrict out, double value) {
    for (std::ptrdiff_t i = 0; i < kBatch; i += kLanes)
        store(out + i, broadcast(value));
}

KESTREL_BATCH_KERNEL void negateBatch(const double* __restrict a, double* __restrict out) {
    for (std::ptrdiff_t i = 0; i < kBatch; i += kLanes)
        store(out + i, -load(a + i));
}

namespace {

void mark(const std::int32_t* numbers, const std::uint8_t* valid, const MarkTarget& marks) {
#ifdef KESTREL_AVX512_KERNELS
    if (avx512::available())
        return avx512::markBatch(numbers, valid, marks);
#endif
    vectorMarks(numbers, valid, marks.drawn, marks.bits, marks.drawable, marks.kill);
}

} // namespace

void mapBatch(const std::int32_t* v, std::int32_t* numbers, std::uint8_t* valid, NumberMapping mapping,
              const MarkTarget* marks) {
    vectorMap(v, numbers, valid, mapping);
    if (marks)
        mark(numbers, valid, *marks);
}

void mapBatch(const double* v, std::int32_t* numbers, std::uint8_t* valid, NumberMapping mapping, bool wholeInInt32,
              const MarkTarget* marks) {
#ifdef KESTREL_AVX512_KERNELS
    if (avx512::available())
        return avx512::mapBatch(v, numbers, valid, mapping == NumberMapping::Standard, wholeInInt32, marks);
#endif
    vectorMap(v, numbers, valid, mapping, wholeInInt32);
    if (marks)
        mark(numbers, valid, *marks);
}

bool binaryBatch(const BinaryForm& form, const double* a, const double* b, double* out) {
#ifdef KESTREL_AVX512_KERNELS
    if (form.op == OpCode::Modulo && avx512::available())
        return avx512::smallModulo(form.roundLeft, form.roundRight, !form.smallModulo, a, b, out) ||
               vectorExactModulo(a, b, out);
#endif
    return vectorBinary(form, a, b, out);
}

} // namespace kestrel

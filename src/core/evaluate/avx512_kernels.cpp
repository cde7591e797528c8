/*
 * Gives AVX-512 versions of three batch kernels: MOD of small operands, the marks of a batch's
 * predicted numbers, and the mapping of doubles to numbers with optional marks. Each walks
 * kBatchRows rows, 8 doubles or 16 int32 lanes per step. The public entry points turn their
 * run-time bools into template arguments, so each combination is its own loop with the branches
 * compiled out. The code exists only when KESTREL_AVX512_KERNELS is defined and carries the
 * AVX-512 target attribute, so callers must check available() before calling any of it.
 */
#include "core/evaluate/avx512_kernels.h"

#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/kernel_targets.h"

#ifdef KESTREL_AVX512_KERNELS

#include <cmath>
#include <cstring>
#include <immintrin.h>

// Only the functions marked with this are compiled for AVX-512; the rest of the program keeps its
// own target.
#define KESTREL_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl,avx512bw")))

// GCC 12 takes the deliberately undefined pass-through operand inside its own intrinsics for an
// uninitialised variable.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace kestrel::avx512 {
namespace {

// The loops step 8 or 16 rows with no remainder loop, so they cover every row only when kBatchRows
// is a multiple of those steps.
constexpr auto kBatch = static_cast<std::ptrdiff_t>(kBatchRows);

// The generic smallModulo, lane for lane: whole operands (rounded half to even when asked), the
// truncated single-precision quotient, and x - q * y, which is exact wherever |x| + |y| <= 2^24.
// The conversion of a quotient that is not finite gives the integer indefinite value, and those
// lanes get no value all the same: their divisor is 0 or an operand is NaN. The multiply-add
// rounds once, as the separate product and difference do, since the product is exact.
template <bool roundX, bool roundY, bool checked>
[[gnu::always_inline]] KESTREL_AVX512 inline bool moduloLoop(const double* __restrict a, const double* __restrict b,
                                                             double* __restrict out) {
    // Rounds half to even without raising floating-point exceptions, matching roundSmall of the
    // generic form.
    constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    // 2^24 is the bound on |x| + |y| past which the single-precision quotient is no longer exact.
    const __m512d bound = _mm512_set1_pd(16777216.0);
    const __m512d none = _mm512_set1_pd(NAN);
    const __m512d zero = _mm512_setzero_pd();
    // Collects the lanes past the bound over the whole batch; results are still stored for every
    // lane, and only the return value tells the caller to redo them.
    __mmask8 large = 0;
    for (std::ptrdiff_t i = 0; i < kBatch; i += 8) {
        __m512d x = _mm512_loadu_pd(a + i);
        __m512d y = _mm512_loadu_pd(b + i);
        if constexpr (roundX)
            x = _mm512_roundscale_pd(x, kNearest);
        if constexpr (roundY)
            y = _mm512_roundscale_pd(y, kNearest);
        if constexpr (checked)
            large |= _mm512_cmp_pd_mask(_mm512_add_pd(_mm512_abs_pd(x), _mm512_abs_pd(y)), bound, _CMP_GT_OQ);
        // Each 8-double vector narrows to 8 floats in one 256-bit register, and the division is in
        // single precision, as in the generic form.
        const __m256 quotient = _mm256_div_ps(_mm512_cvtpd_ps(x), _mm512_cvtpd_ps(y));
        // Truncates towards zero: 17 / 5 = 3.4 gives 3, and -17 / 5 gives -3.
        const __m512d q = _mm512_cvtepi32_pd(_mm256_cvttps_epi32(quotient));
        // Computes x - q * y in one multiply-add: 17 and 5 give 17 - 15 = 2, and -17 and 5 give
        // -2, keeping the dividend's sign.
        const __m512d r = _mm512_fnmadd_pd(q, y, x);
        // Lanes with a zero divisor get NaN whatever the conversion gave them; a NaN divisor fails
        // the ordered compare, but its r is NaN anyway.
        _mm512_storeu_pd(out + i, _mm512_mask_mov_pd(r, _mm512_cmp_pd_mask(y, zero, _CMP_EQ_OQ), none));
    }
    // Unchecked calls leave large at 0, so they always report success.
    return large == 0;
}

template <bool roundX, bool roundY>
[[gnu::always_inline]] KESTREL_AVX512 inline bool moduloLoop(bool checked, const double* __restrict a,
                                                             const double* __restrict b, double* __restrict out) {
    return checked ? moduloLoop<roundX, roundY, true>(a, b, out) : moduloLoop<roundX, roundY, false>(a, b, out);
}

template <bool kill>
[[gnu::always_inline]] KESTREL_AVX512 inline void
markLoop(const std::int32_t* __restrict numbers, const std::uint8_t* __restrict valid,
         const std::int32_t* __restrict drawn, std::uint64_t* __restrict bits, std::uint64_t* __restrict drawableBits) {
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i count = _mm512_set1_epi32(kNumbersPerDraw);
    // Each step takes 16 int32 lanes and writes 16 mark bits, two bytes at byte offset i / 8.
    for (std::ptrdiff_t i = 0; i < kBatch; i += 16) {
        const __m512i number = _mm512_loadu_si512(numbers + i);
        const __mmask16 same = _mm512_cmpeq_epi32_mask(number, _mm512_loadu_si512(drawn + i));
        const __m128i flags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(valid + i));
        // Each valid byte is 0 or 1; testing it against itself gives one mask bit per nonzero
        // byte.
        const __mmask16 predicted = _mm_test_epi8_mask(flags, flags);
        // With kill, a mark means predicted but not drawn (andn complements same); otherwise it
        // means predicted and drawn.
        const auto right =
            static_cast<std::uint16_t>(kill ? _kandn_mask16(same, predicted) : _kand_mask16(same, predicted));
        // On this little-endian target, row i lands at bit i mod 64 of word i / 64.
        std::memcpy(reinterpret_cast<unsigned char*>(bits) + i / 8, &right, sizeof right);
        // Unsigned number - 1 < kNumbersPerDraw admits only 1..kNumbersPerDraw, because 0 wraps to
        // the largest unsigned value; masking by predicted keeps invalid rows out.
        const auto drawable =
            static_cast<std::uint16_t>(_mm512_mask_cmplt_epu32_mask(predicted, _mm512_sub_epi32(number, one), count));
        std::memcpy(reinterpret_cast<unsigned char*>(drawableBits) + i / 8, &drawable, sizeof drawable);
    }
}

enum class Marking { None, Kill, Keep };

// The generic mapDoubles lane for lane, with the marks taken from its comparison masks. Rounding
// with the instruction instead of the shift differs only where |x| >= 2^51, out of range either way.
template <bool standard, bool wholeInInt32, Marking marking>
[[gnu::always_inline]] KESTREL_AVX512 inline void
mapLoop(const double* __restrict v, std::int32_t* __restrict numbers, std::uint8_t* __restrict valid,
        const std::int32_t* __restrict drawn, unsigned char* __restrict marks, unsigned char* __restrict drawable) {
    constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    // The standard mapping needs offset 1 for ((n - 1) MOD kNumbersPerDraw) + 1; the other mapping
    // takes n MOD kNumbersPerDraw.
    const __m512d offset = _mm512_set1_pd(standard ? 1.0 : 0.0);
    const __m512d fifteenth = _mm512_set1_pd(0x1.1111111111112p-4);
    const __m512d lowest = _mm512_set1_pd(-2147483648.0);
    const __m512d highest = _mm512_set1_pd(2147483647.0);
    const __m128i one = _mm_set1_epi8(1);
    const __m256i first = _mm256_set1_epi32(1);
    const __m256i count = _mm256_set1_epi32(kNumbersPerDraw);
    for (std::ptrdiff_t i = 0; i < kBatch; i += 8) {
        const __m512d x = _mm512_loadu_pd(v + i);
        __m512d n = x;
        __mmask8 inRange;
        // With values known whole and within int32, only NaN is ruled out, since NaN is unordered
        // with itself.
        if constexpr (wholeInInt32) {
            inRange = _mm512_cmp_pd_mask(x, x, _CMP_ORD_Q);
        } else {
            n = _mm512_roundscale_pd(x, kNearest);
            // Tests lowest <= n, then n <= highest only in the lanes that passed; NaN fails both.
            inRange = _mm512_mask_cmp_pd_mask(_mm512_cmp_pd_mask(n, lowest, _CMP_GE_OQ), n, highest, _CMP_LE_OQ);
        }
        // Out-of-range lanes continue with the offset, so their quotient is 0 and both conversions
        // stay within int32; their valid byte is 0.
        const __m512d whole = _mm512_mask_blend_pd(inRange, offset, n);
        // Multiplying by the double just above 1/15 and truncating gives the whole quotient:
        // standard n = 31 gives (31 - 1) * fifteenth, which truncates to 2.
        const __m256i quotient = _mm512_cvttpd_epi32(_mm512_mul_pd(_mm512_sub_pd(whole, offset), fifteenth));
        const __m256i number =
            _mm256_sub_epi32(_mm512_cvttpd_epi32(whole), _mm256_sub_epi32(_mm256_slli_epi32(quotient, 4), quotient));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(numbers + i), number);
        // Each inRange bit becomes a byte of 1 or 0, and only the low 8 bytes are stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(valid + i), _mm_maskz_mov_epi8(inRange, one));
        if constexpr (marking != Marking::None) {
            const __mmask8 same =
                _mm256_cmpeq_epi32_mask(number, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(drawn + i)));
            const __mmask8 right = marking == Marking::Kill ? _kandn_mask8(same, inRange) : _kand_mask8(same, inRange);
            // Eight lanes per step give one byte of mark bits, with row i at bit i mod 8 of byte i
            // / 8.
            marks[i / 8] = static_cast<unsigned char>(_cvtmask8_u32(right));
            const __mmask8 inDraw = _mm256_mask_cmplt_epu32_mask(inRange, _mm256_sub_epi32(number, first), count);
            drawable[i / 8] = static_cast<unsigned char>(_cvtmask8_u32(inDraw));
        }
    }
}

template <bool standard, bool wholeInInt32>
[[gnu::always_inline]] KESTREL_AVX512 inline void mapLoop(const double* __restrict v, std::int32_t* __restrict numbers,
                                                          std::uint8_t* __restrict valid, const MarkTarget* marks) {
    // Without a MarkTarget, only numbers and valid are written.
    if (!marks)
        return mapLoop<standard, wholeInInt32, Marking::None>(v, numbers, valid, nullptr, nullptr, nullptr);
    // The 64-bit mark words are filled byte by byte, one byte per 8 rows.
    auto* bytes = reinterpret_cast<unsigned char*>(marks->bits);
    auto* drawable = reinterpret_cast<unsigned char*>(marks->drawable);
    if (marks->kill)
        mapLoop<standard, wholeInInt32, Marking::Kill>(v, numbers, valid, marks->drawn, bytes, drawable);
    else
        mapLoop<standard, wholeInInt32, Marking::Keep>(v, numbers, valid, marks->drawn, bytes, drawable);
}

} // namespace

bool available() {
    // All four extensions are required, as the target attribute enables them; the function-local
    // static is evaluated once, on the first call.
    static const bool runs = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
    return runs;
}

KESTREL_AVX512 bool smallModulo(bool roundX, bool roundY, bool checked, const double* __restrict a,
                                const double* __restrict b, double* __restrict out) {
    // Four template instances cover the two rounding choices, and each holds a checked and an
    // unchecked loop.
    if (roundX)
        return roundY ? moduloLoop<true, true>(checked, a, b, out) : moduloLoop<true, false>(checked, a, b, out);
    return roundY ? moduloLoop<false, true>(checked, a, b, out) : moduloLoop<false, false>(checked, a, b, out);
}

KESTREL_AVX512 void markBatch(const std::int32_t* __restrict numbers, const std::uint8_t* __restrict valid,
                              const MarkTarget& marks) {
    if (marks.kill)
        markLoop<true>(numbers, valid, marks.drawn, marks.bits, marks.drawable);
    else
        markLoop<false>(numbers, valid, marks.drawn, marks.bits, marks.drawable);
}

KESTREL_AVX512 void mapBatch(const double* __restrict v, std::int32_t* __restrict numbers,
                             std::uint8_t* __restrict valid, bool standard, bool wholeInInt32,
                             const MarkTarget* marks) {
    // standard selects the offset-1 mapping.
    if (standard)
        return wholeInInt32 ? mapLoop<true, true>(v, numbers, valid, marks)
                            : mapLoop<true, false>(v, numbers, valid, marks);
    wholeInInt32 ? mapLoop<false, true>(v, numbers, valid, marks) : mapLoop<false, false>(v, numbers, valid, marks);
}

} // namespace kestrel::avx512

#endif

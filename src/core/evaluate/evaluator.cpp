#include "core/evaluate/evaluator.h"

#include "core/evaluate/batch_kernel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestrel {
namespace {

constexpr auto kBatch = static_cast<std::ptrdiff_t>(kBatchRows);

// Operands of MOD below this are whole numbers whose quotient and product stay exact.
constexpr double kExactModulo = 4503599627370496.0; // 2^52

// The kernels below take restrict-qualified arrays of one batch (see batch_kernel.h).

// Eight lanes as GCC vector types: one register in the AVX-512 clone, two or four narrower ones in
// the others. The arithmetic on them is written lane by lane as explicit selects, because the
// compiler turns the same scalar code into branches that stop it from vectorising.
using Doubles = double __attribute__((vector_size(64)));
using Masks = std::int64_t __attribute__((vector_size(64))); // all ones or all zeros per lane
using Int32s = std::int32_t __attribute__((vector_size(32)));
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
// |m| with the sign of s.
[[gnu::always_inline]] inline Doubles withSign(Doubles m, Doubles s) {
    return (Doubles)(((Masks)m & ~kSignBit) | ((Masks)s & kSignBit));
}
[[gnu::always_inline]] inline Doubles select(Masks m, Doubles a, Doubles b) {
    return (Doubles)(((Masks)a & m) | ((Masks)b & ~m));
}

// roundHalfEven lane by lane, the same operations.
[[gnu::always_inline]] inline Doubles roundHalfEven(Doubles x) {
    const Doubles shift = select(magnitude(x) < kExactModulo, withSign(broadcast(kExactModulo), x), Doubles{});
    return (x + shift) - shift;
}

// Towards zero: the nearest whole number, one step back towards zero when that went past x.
[[gnu::always_inline]] inline Doubles truncated(Doubles x) {
    const Doubles r = roundHalfEven(x);
    return r + select(magnitude(r) > magnitude(x), -withSign(broadcast(1.0), x), Doubles{});
}

[[gnu::always_inline]] inline Doubles finiteOrNone(Doubles r) {
    return select(magnitude(r) <= DBL_MAX, r, broadcast(NAN));
}

using Column = const std::int32_t* __restrict;
using NarrowColumn = const std::uint16_t* __restrict;

// out = constant + four columns, and out += four columns: four at a time to keep the traffic
// through out low; unused places get a column of zeros.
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

// The predicted number of whole-number values v with |v| < 2^31 - 1.
KESTREL_BATCH_KERNEL void mapBatch(Column v, std::int32_t* __restrict numbers, std::uint8_t* __restrict valid,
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

// As PreCanshu: a whole number, halves to even, within 32 bits (else 0 and not valid); then
// ((n - 1) MOD 15) + 1 or n MOD 15. The quotient by multiplication can be one too far from zero
// only when the dividend is an exact multiple of 15; the remainder then comes out as +-15 and is
// corrected.
template <NumberMapping mapping>
[[gnu::always_inline]] inline void mapDoubles(const double* __restrict v, std::int32_t* __restrict numbers,
                                              std::uint8_t* __restrict valid) {
    constexpr double k = kNumbersPerDraw;
    for (std::ptrdiff_t i = 0; i < kBatch; i += kLanes) {
        const Doubles n = roundHalfEven(load(v + i));
        // -2^31 <= n <= 2^31 - 1 as one comparison, false for NaN.
        const Masks inRange = magnitude(n + 0.5) <= 2147483647.5;
        const Doubles whole = select(inRange, n, Doubles{});
        const Doubles dividend = mapping == NumberMapping::Standard ? whole - 1 : whole;
        const Doubles quotient =
            __builtin_convertvector(__builtin_convertvector(dividend * (1.0 / k), Int32s), Doubles);
        const Doubles remainder = dividend - quotient * k;
        const Doubles r =
            remainder + select(remainder >= k, broadcast(-k), select(remainder <= -k, broadcast(k), Doubles{}));
        const Int32s number = __builtin_convertvector(mapping == NumberMapping::Standard ? r + 1 : r, Int32s);
        const Bytes flag = __builtin_convertvector(inRange, Bytes) & 1;
        std::memcpy(numbers + i, &number, sizeof number);
        std::memcpy(valid + i, &flag, sizeof flag);
    }
}

KESTREL_BATCH_KERNEL void mapBatch(const double* __restrict v, std::int32_t* __restrict numbers,
                                   std::uint8_t* __restrict valid, NumberMapping mapping) {
    if (mapping == NumberMapping::Standard)
        mapDoubles<NumberMapping::Standard>(v, numbers, valid);
    else
        mapDoubles<NumberMapping::Remainder>(v, numbers, valid);
}

// Right: a kill when the predicted number was not drawn, a keep when it was; a period without
// PreCanshu is wrong either way. The previous-row arrays start one row before the marked rows.
KESTREL_BATCH_KERNEL void markBatch(Column previousNumbers, const std::uint8_t* __restrict previousValid, Column drawn,
                                    std::uint8_t* __restrict marks, std::uint8_t flip) {
    for (std::ptrdiff_t i = 0; i < kBatch; ++i)
        marks[i] = previousValid[i] & (static_cast<std::uint8_t>(previousNumbers[i] == drawn[i]) ^ flip);
}

KESTREL_BATCH_KERNEL void negateBatch(const double* __restrict a, double* __restrict out) {
    for (std::ptrdiff_t i = 0; i < kBatch; i += kLanes)
        store(out + i, -load(a + i));
}

template <OpCode op>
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
        store(out + i, finiteOrNone(r));
    }
}

// One binary operator over a batch; false when some MOD operands were too large for the exact
// vector form and need engineModulo.
KESTREL_BATCH_KERNEL bool binaryBatch(OpCode op, const double* __restrict a, const double* __restrict b,
                                      double* __restrict out) {
    switch (op) {
    case OpCode::Add:
        eachLane<OpCode::Add>(a, b, out);
        return true;
    case OpCode::Subtract:
        eachLane<OpCode::Subtract>(a, b, out);
        return true;
    case OpCode::Multiply:
        eachLane<OpCode::Multiply>(a, b, out);
        return true;
    case OpCode::Divide:
        eachLane<OpCode::Divide>(a, b, out);
        return true;
    default:
        break;
    }
    // MOD: x - trunc(x / y) * y is exact for whole numbers below 2^52, except that a correctly
    // rounded x / y may reach the next whole number away from zero; the remainder then has the
    // wrong sign and one |y| is added back towards zero.
    // A zero divisor needs no test of its own: x / 0 is infinite or NaN, and so is the remainder.
    // The lanes with too large operands are gathered by a bitwise or, which vectorises.
    Masks large{};
    for (std::ptrdiff_t i = 0; i < kBatch; i += kLanes) {
        const Doubles x = roundHalfEven(load(a + i));
        const Doubles y = roundHalfEven(load(b + i));
        large |= magnitude(x) + magnitude(y) >= kExactModulo;
        const Doubles r = x - truncated(x / y) * y;
        const Doubles remainder = r + select(r * x < 0.0, withSign(y, x), Doubles{}) + 0.0;
        store(out + i, finiteOrNone(remainder));
    }
    std::int64_t any = 0;
    for (std::ptrdiff_t lane = 0; lane < kLanes; ++lane)
        any |= large[lane];
    return any == 0;
}

} // namespace

Evaluator::Evaluator(HistoryHandle history) : history_(std::move(history)) {
    const std::size_t rows = history_->paddedCount();
    values_ = AlignedBuffer<double>(rows);
    integers_ = AlignedBuffer<std::int32_t>(rows);
    numbers_ = AlignedBuffer<std::int32_t>(rows + kBatchRows);
    valid_ = AlignedBuffer<std::uint8_t>(rows + kBatchRows);
    marks_ = AlignedBuffer<std::uint8_t>(rows);
    zeros_ = AlignedBuffer<std::uint16_t>(kBatchRows);
}

bool Evaluator::fitsIntegerSum(const ColumnSum& sum) const {
    // Bounded one below the 32-bit range so that v - 1 cannot overflow either.
    std::int64_t bound = std::llabs(sum.constant);
    for (const auto* columns : {&sum.added, &sum.subtracted}) {
        for (std::uint8_t c : *columns) {
            if (!history_->narrowColumn(c))
                return false;
            bound += history_->largestMagnitude(c);
        }
    }
    return bound < std::numeric_limits<std::int32_t>::max() - 1;
}

void Evaluator::sumBatch(const ColumnSum& sum, std::size_t batchStart, std::int32_t* out) const {
    const auto column = [&](std::size_t k) {
        return k < sum.added.size() ? history_->narrowColumn(sum.added[k]) + batchStart : zeros_.data();
    };
    setBatch(out, static_cast<std::int32_t>(sum.constant), column(0), column(1), column(2), column(3));
    for (std::size_t k = 4; k < sum.added.size(); k += 4)
        addBatch(out, column(k), column(k + 1), column(k + 2), column(k + 3));
    for (std::uint8_t c : sum.subtracted)
        subtractBatch(out, history_->narrowColumn(c) + batchStart);
}

void Evaluator::fillConstants(const Program& program) {
    std::size_t count = 0;
    for (const Node& node : program.nodes())
        count += node.op == OpCode::Constant ? 1 : 0;
    if (constants_.size() < count * kBatchRows)
        constants_ = AlignedBuffer<double>(count * kBatchRows);
    double* batch = constants_.data();
    for (const Node& node : program.nodes()) {
        if (node.op == OpCode::Constant) {
            std::fill(batch, batch + kBatch, node.value);
            batch += kBatch;
        }
    }
}

void Evaluator::runBatch(const Program& program, std::size_t batchStart, double* out) {
    // Stack place k keeps its values in slots_[k] when they are computed; one more slot receives
    // each result, which then trades places with its left operand's slot, so that no kernel
    // writes into an array it reads.
    const auto depth = static_cast<std::size_t>(program.maxDepth());
    if (stack_.size() < (depth + 1) * kBatchRows)
        stack_ = AlignedBuffer<double>((depth + 1) * kBatchRows);
    slots_.resize(depth + 1);
    for (std::size_t k = 0; k <= depth; ++k)
        slots_[k] = stack_.data() + k * kBatchRows;
    operands_.resize(depth);
    const double** operands = operands_.data();
    double*& spare = slots_[depth];
    const double* constant = constants_.data(); // the next Constant node's batch
    std::size_t top = 0;
    for (const Node& node : program.nodes()) {
        switch (node.op) {
        case OpCode::Column:
            operands[top++] = history_->column(node.column) + batchStart;
            continue;
        case OpCode::Constant:
            operands[top++] = constant;
            constant += kBatch;
            continue;
        case OpCode::Negate:
            negateBatch(operands[top - 1], spare);
            std::swap(spare, slots_[top - 1]);
            operands[top - 1] = slots_[top - 1];
            continue;
        default:
            break;
        }
        const double* a = operands[top - 2];
        const double* b = operands[top - 1];
        if (!binaryBatch(node.op, a, b, spare))
            for (std::ptrdiff_t i = 0; i < kBatch; ++i)
                spare[i] = engineModulo(a[i], b[i]);
        std::swap(spare, slots_[top - 2]);
        operands[top - 2] = slots_[top - 2];
        --top;
    }
    const double* result = operands[0];
    for (std::ptrdiff_t i = 0; i < kBatch; ++i)
        out[i] = result[i] + 0.0; // + 0.0 turns -0 into 0
}

void Evaluator::predictNumbers(const Program& program, NumberMapping mapping, int first, int last) {
    const auto& sum = program.columnSum();
    integerValues_ = sum && fitsIntegerSum(*sum);
    if (!integerValues_)
        fillConstants(program);
    for (std::size_t b = static_cast<std::size_t>(first) / kBatchRows * kBatchRows; b < static_cast<std::size_t>(last);
         b += kBatchRows) {
        if (integerValues_) {
            // Every value of a bounded column sum is a whole number within 32 bits.
            sumBatch(*sum, b, integers_.data() + b);
            mapBatch(integers_.data() + b, numbers() + b, valid() + b, mapping);
        } else {
            runBatch(program, b, values_.data() + b);
            mapBatch(values_.data() + b, numbers() + b, valid() + b, mapping);
        }
    }
}

double Evaluator::value(int row) const {
    const auto r = static_cast<std::size_t>(row);
    return integerValues_ ? static_cast<double>(integers_[r]) : values_[r];
}

void Evaluator::computeValues(const Program& program, int first, int last, double* out) {
    predictNumbers(program, NumberMapping::Standard, first, last);
    for (int row = first; row < last; ++row)
        out[row - first] = value(row);
}

void Evaluator::markRows(const FormulaTask& task, int first, int last) {
    const std::int32_t* drawn = history_->drawn(task.position);
    for (std::size_t b = static_cast<std::size_t>(first) / kBatchRows * kBatchRows; b < static_cast<std::size_t>(last);
         b += kBatchRows)
        markBatch(numbers() + b - 1, valid() + b - 1, drawn + b, marks_.data() + b, task.kill ? 1 : 0);
}

FormulaResult Evaluator::evaluate(const Program& program, const FormulaTask& task) {
    const int periods = history_->periodCount();
    if (periods > 0) {
        const Window window = selectWindow(periods, task.window);
        const int firstComputed = task.perPeriod ? 0 : window.count > 0 ? window.first - 1 : periods - 1;
        predictNumbers(program, task.mapping, firstComputed, periods);
        if (task.perPeriod)
            markRows(task, 1, periods);
        else if (window.count > 0)
            markRows(task, window.first, periods);
    }
    return finish(task);
}

FormulaResult Evaluator::failed(const CompileError& error, const FormulaTask& task) {
    const auto periods = static_cast<std::size_t>(history_->periodCount());
    integerValues_ = false;
    std::fill(values_.data(), values_.data() + periods, NAN);
    std::fill(valid(), valid() + periods, std::uint8_t{0});
    std::fill(marks_.data(), marks_.data() + periods, std::uint8_t{0});
    FormulaResult r = finish(task);
    r.error = error;
    return r;
}

FormulaResult Evaluator::finish(const FormulaTask& task) {
    FormulaResult r;
    const int periods = history_->periodCount();
    if (periods == 0)
        return r;
    const Window window = selectWindow(periods, task.window);
    bits_.assign({marks_.data() + window.first, static_cast<std::size_t>(window.count)});
    if (task.statistics == StatisticsMode::Full)
        r.statistics = scoreMarks(bits_, task.window.weighted);
    else
        r.statistics.score.lastRight = lastRightRun(bits_);
    const auto last = static_cast<std::size_t>(periods - 1);
    if (valid()[last])
        r.nextNumber = numbers()[last];
    if (!task.perPeriod)
        return r;

    PeriodResults& p = r.periods;
    const auto count = static_cast<std::size_t>(periods);
    p.values.resize(count);
    p.preCanshu.resize(count);
    p.marks.assign(marks_.data(), marks_.data() + count);
    p.marks[0] = 0;
    for (int row = 0; row < periods; ++row) {
        p.values[static_cast<std::size_t>(row)] = value(row);
        if (row > 0)
            p.preCanshu[static_cast<std::size_t>(row)] = toInt32(value(row - 1));
    }
    if (task.display == DisplayMode::Hidden)
        return r;
    // The number a row shows is the one predicted for it, or the one it predicts.
    const int shift = task.display == DisplayMode::NextPeriod ? 1 : 0;
    p.display.resize(count);
    for (int row = shift; row < periods; ++row) {
        const auto source = static_cast<std::size_t>(row - shift);
        if (valid()[source])
            p.display[static_cast<std::size_t>(row)] = numbers()[source];
    }
    return r;
}

} // namespace kestrel

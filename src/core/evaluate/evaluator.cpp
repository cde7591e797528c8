#include "core/evaluate/evaluator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestrel {
namespace {

constexpr auto kBatch = static_cast<std::ptrdiff_t>(kBatchRows);

// A result that is not finite means the period has no value; NaN then carries that through
// every later operation.
inline double finiteOrNone(double r) {
    return std::fabs(r) <= DBL_MAX ? r : NAN;
}

// The number ((n - 1) MOD 15) + 1 or n MOD 15 for n already rounded to a whole number within
// 32 bits; exact in doubles because every step stays a whole number below 2^53.
inline double mappedNumber(double n, NumberMapping mapping) {
    const double dividend = mapping == NumberMapping::Standard ? n - 1 : n;
    const double quotient = static_cast<double>(static_cast<std::int32_t>(dividend / kNumbersPerDraw));
    const double remainder = dividend - quotient * kNumbersPerDraw;
    return mapping == NumberMapping::Standard ? remainder + 1 : remainder;
}

} // namespace

Evaluator::Evaluator(HistoryHandle history) : history_(std::move(history)) {
    const std::size_t rows = history_->paddedCount();
    values_ = AlignedBuffer<double>(rows);
    integers_ = AlignedBuffer<std::int32_t>(rows);
    numbers_ = AlignedBuffer<std::int32_t>(rows);
    valid_ = AlignedBuffer<std::uint8_t>(rows);
    marks_ = AlignedBuffer<std::uint8_t>(rows);
}

bool Evaluator::fitsIntegerSum(const ColumnSum& sum) const {
    // Bounded one below the 32-bit range so that v - 1 cannot overflow either.
    std::int64_t bound = std::llabs(sum.constant);
    for (const auto* columns : {&sum.added, &sum.subtracted})
        for (std::uint8_t c : *columns)
            bound += history_->largestMagnitude(c);
    return bound < std::numeric_limits<std::int32_t>::max() - 1;
}

void Evaluator::sumBatch(const ColumnSum& sum, std::size_t batchStart, std::int32_t* out) const {
    const auto constant = static_cast<std::int32_t>(sum.constant);
    for (std::ptrdiff_t i = 0; i < kBatch; ++i)
        out[i] = constant;
    for (std::uint8_t c : sum.added) {
        const std::int32_t* column = history_->integerColumn(c) + batchStart;
        for (std::ptrdiff_t i = 0; i < kBatch; ++i)
            out[i] += column[i];
    }
    for (std::uint8_t c : sum.subtracted) {
        const std::int32_t* column = history_->integerColumn(c) + batchStart;
        for (std::ptrdiff_t i = 0; i < kBatch; ++i)
            out[i] -= column[i];
    }
}

void Evaluator::runBatch(const Program& program, std::size_t batchStart, double* out) {
    const auto depth = static_cast<std::size_t>(program.maxDepth());
    if (stack_.size() < depth * kBatchRows)
        stack_ = AlignedBuffer<double>(depth * kBatchRows);
    // Operands point either into a history column or into their own stack slot.
    operands_.resize(depth);
    const double** operands = operands_.data();
    std::size_t top = 0;
    for (const Node& node : program.nodes()) {
        if (node.op == OpCode::Column) {
            operands[top++] = history_->column(node.column) + batchStart;
            continue;
        }
        if (node.op == OpCode::Constant) {
            double* slot = stack_.data() + top * kBatchRows;
            std::fill(slot, slot + kBatch, node.value);
            operands[top++] = slot;
            continue;
        }
        if (node.op == OpCode::Negate) {
            double* slot = stack_.data() + (top - 1) * kBatchRows;
            const double* a = operands[top - 1];
            for (std::ptrdiff_t i = 0; i < kBatch; ++i)
                slot[i] = -a[i];
            operands[top - 1] = slot;
            continue;
        }
        // Binary operators: the result replaces the left operand, in the left operand's slot.
        double* slot = stack_.data() + (top - 2) * kBatchRows;
        const double* a = operands[top - 2];
        const double* b = operands[top - 1];
        switch (node.op) {
        case OpCode::Add:
            for (std::ptrdiff_t i = 0; i < kBatch; ++i)
                slot[i] = finiteOrNone(a[i] + b[i]);
            break;
        case OpCode::Subtract:
            for (std::ptrdiff_t i = 0; i < kBatch; ++i)
                slot[i] = finiteOrNone(a[i] - b[i]);
            break;
        case OpCode::Multiply:
            for (std::ptrdiff_t i = 0; i < kBatch; ++i)
                slot[i] = finiteOrNone(a[i] * b[i]);
            break;
        case OpCode::Divide:
            for (std::ptrdiff_t i = 0; i < kBatch; ++i)
                slot[i] = finiteOrNone(a[i] / b[i]);
            break;
        default:
            for (std::ptrdiff_t i = 0; i < kBatch; ++i)
                slot[i] = engineModulo(a[i], b[i]);
            break;
        }
        operands[top - 2] = slot;
        --top;
    }
    const double* result = operands[0];
    for (std::ptrdiff_t i = 0; i < kBatch; ++i)
        out[i] = result[i] + 0.0; // + 0.0 turns -0 into 0
}

void Evaluator::predictNumbers(const Program& program, NumberMapping mapping, int first, int last) {
    const auto& sum = program.columnSum();
    integerValues_ = sum && fitsIntegerSum(*sum);
    const bool standard = mapping == NumberMapping::Standard;
    for (std::size_t b = static_cast<std::size_t>(first) / kBatchRows * kBatchRows; b < static_cast<std::size_t>(last);
         b += kBatchRows) {
        std::int32_t* numbers = numbers_.data() + b;
        std::uint8_t* valid = valid_.data() + b;
        if (integerValues_) {
            // Every value of a bounded column sum is a whole number within 32 bits.
            std::int32_t* v = integers_.data() + b;
            sumBatch(*sum, b, v);
            std::fill(valid, valid + kBatch, std::uint8_t{1});
            if (standard) {
                for (std::ptrdiff_t i = 0; i < kBatch; ++i)
                    numbers[i] = (v[i] - 1) % kNumbersPerDraw + 1;
            } else {
                for (std::ptrdiff_t i = 0; i < kBatch; ++i)
                    numbers[i] = v[i] % kNumbersPerDraw;
            }
            continue;
        }
        double* v = values_.data() + b;
        runBatch(program, b, v);
        for (std::ptrdiff_t i = 0; i < kBatch; ++i) {
            // As PreCanshu: a whole number, halves to even, within 32 bits.
            const double n = roundHalfEven(v[i]);
            const bool inRange = n >= -2147483648.0 && n <= 2147483647.0;
            valid[i] = inRange;
            numbers[i] = static_cast<std::int32_t>(mappedNumber(inRange ? n : 0.0, mapping));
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
    const std::uint8_t flip = task.kill ? 1 : 0;
    const std::int32_t* numbers = numbers_.data();
    const std::uint8_t* valid = valid_.data();
    std::uint8_t* marks = marks_.data();
    // Right: a kill when the predicted number was not drawn, a keep when it was; a period
    // without PreCanshu is wrong either way.
    for (int i = first; i < last; ++i)
        marks[i] = valid[i - 1] & (static_cast<std::uint8_t>(numbers[i - 1] == drawn[i]) ^ flip);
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
    std::fill(valid_.data(), valid_.data() + periods, std::uint8_t{0});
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
    if (valid_[last])
        r.nextNumber = numbers_[last];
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
        if (valid_[source])
            p.display[static_cast<std::size_t>(row)] = numbers_[source];
    }
    return r;
}

} // namespace kestrel

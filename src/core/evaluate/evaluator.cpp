/*
 * Evaluates one compiled formula over the shared history. predictNumbers fills the per-row buffers
 * batch by batch, using 32-bit column sums when the formula is a column sum whose bounds fit and
 * the prepared BatchProgram's doubles otherwise. It maps each value to a predicted number and,
 * when marking, sets the mark and drawable bits. finish and value read only those buffers, so they
 * describe the latest predictNumbers or failed call.
 */
#include "core/evaluate/evaluator.h"

#include "core/evaluate/batch_kernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel {

Evaluator::Evaluator(HistoryHandle history) : history_(std::move(history)) {
    const std::size_t rows = history_->paddedCount();
    values_ = AlignedBuffer<double>(rows);
    integers_ = AlignedBuffer<std::int32_t>(rows);
    numbers_ = AlignedBuffer<std::int32_t>(rows + kBatchRows);
    valid_ = AlignedBuffer<std::uint8_t>(rows + kBatchRows);
    // One bit per padded row, 64 to a word, for the marks and for the drawable predictions.
    marks_ = AlignedBuffer<std::uint64_t>(rows / 64);
    drawable_ = AlignedBuffer<std::uint64_t>(rows / 64);
    zeros_ = AlignedBuffer<std::uint16_t>(kBatchRows);
}

// Adds the constant's magnitude to each column's largest magnitude to bound any row's sum. For
// example, constant 5 with columns reaching 100 and 30 gives 135. Any column without a narrow form
// rules out the integer path.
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
    // Places past the added columns read zeros_, so every setBatch and addBatch call takes four
    // columns. With six added columns, setBatch takes 0..3 and addBatch takes 4, 5 and two zero
    // batches.
    const auto column = [&](std::size_t k) {
        return k < sum.added.size() ? history_->narrowColumn(sum.added[k]) + batchStart : zeros_.data();
    };
    setBatch(out, static_cast<std::int32_t>(sum.constant), column(0), column(1), column(2), column(3));
    for (std::size_t k = 4; k < sum.added.size(); k += 4)
        addBatch(out, column(k), column(k + 1), column(k + 2), column(k + 3));
    for (std::uint8_t c : sum.subtracted)
        subtractBatch(out, history_->narrowColumn(c) + batchStart);
}

// Picks the integer path or prepares the batch program, then computes whole batches. b starts at
// first rounded down to a multiple of kBatchRows, so rows before first in that batch, and rows
// past last in the final batch, are computed too.
void Evaluator::predictNumbers(const Program& program, NumberMapping mapping, int first, int last,
                               const FormulaTask* marking) {
    const auto& sum = program.columnSum();
    integerValues_ = sum && fitsIntegerSum(*sum);
    if (!integerValues_)
        batch_.prepare(program, *history_);
    const std::int32_t* drawn = marking ? history_->drawn(marking->position) : nullptr;
    for (std::size_t b = static_cast<std::size_t>(first) / kBatchRows * kBatchRows; b < static_cast<std::size_t>(last);
         b += kBatchRows) {
        // The mark of row i + 1 is decided by row i's prediction and kept in bit i.
        MarkTarget target;
        const MarkTarget* marks = nullptr;
        if (marking) {
            // drawn is offset by one so that row i's prediction meets the number drawn in row i +
            // 1.
            target = {drawn + b + 1, marks_.data() + b / 64, drawable_.data() + b / 64, marking->kill};
            marks = &target;
        }
        if (integerValues_) {
            // Every value of a bounded column sum is a whole number within 32 bits.
            sumBatch(*sum, b, integers_.data() + b);
            mapBatch(integers_.data() + b, numbers() + b, valid() + b, mapping, marks);
        } else {
            batch_.run(b, values_.data() + b);
            mapBatch(values_.data() + b, numbers() + b, valid() + b, mapping, batch_.wholeInInt32(), marks);
        }
    }
}

// Reads whichever buffer the latest predictNumbers filled, as integerValues_ records.
double Evaluator::value(int row) const {
    const auto r = static_cast<std::size_t>(row);
    // + 0.0 turns -0 into 0: the kernels leave the sign of a zero as it comes, since no result depends on it.
    return integerValues_ ? static_cast<double>(integers_[r]) : values_[r] + 0.0;
}

void Evaluator::computeValues(const Program& program, int first, int last, double* out) {
    predictNumbers(program, NumberMapping::Standard, first, last, nullptr);
    for (int row = first; row < last; ++row)
        out[row - first] = value(row);
}

// Without per-period results, prediction starts one row before the window, because the window's
// first mark comes from that row. With 500 periods and a window from 400, rows 399..499 are
// computed. An empty window computes only the last row, for nextNumber.
FormulaResult Evaluator::evaluate(const Program& program, const FormulaTask& task) {
    const int periods = history_->periodCount();
    if (periods > 0) {
        const Window window = selectWindow(periods, task.window);
        const int firstComputed = task.perPeriod ? 0 : window.count > 0 ? window.first - 1 : periods - 1;
        predictNumbers(program, task.mapping, firstComputed, periods, &task);
    }
    return finish(task);
}

void Evaluator::predictRows(const Program& program, const FormulaTask& task, int first, int last) {
    predictNumbers(program, task.mapping, first, last, &task);
}

// Leaves NaN values, no valid predictions and no marks for every period, so finish builds an empty
// result that carries the error.
FormulaResult Evaluator::failed(const CompileError& error, const FormulaTask& task) {
    const auto periods = static_cast<std::size_t>(history_->periodCount());
    integerValues_ = false;
    std::fill(values_.data(), values_.data() + periods, NAN);
    std::fill(valid(), valid() + periods, std::uint8_t{0});
    std::fill(marks_.data(), marks_.data() + marks_.size(), std::uint64_t{0});
    std::fill(drawable_.data(), drawable_.data() + drawable_.size(), std::uint64_t{0});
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
    // Bit i holds the mark of row i + 1.
    bits_.assign(marks_.span(), static_cast<std::size_t>(std::max(window.first - 1, 0)),
                 static_cast<std::size_t>(window.count));
    // Full statistics score the window's marks and may add the chance baseline over the same
    // window; otherwise only the run of right periods ending at the latest period is kept.
    if (task.statistics == StatisticsMode::Full) {
        r.statistics = scoreMarks(bits_, task.window.weighted);
        if (task.chance) {
            drawableBits_.assign(drawable_.span(), static_cast<std::size_t>(std::max(window.first - 1, 0)),
                                 static_cast<std::size_t>(window.count));
            r.chance = chanceBaseline(drawableBits_, bits_, task.kill, task.window.weighted);
        }
    } else
        r.statistics.score.lastRight = lastRightRun(bits_);
    const auto last = static_cast<std::size_t>(periods - 1);
    if (valid()[last])
        r.nextNumber = numbers()[last];
    if (!task.perPeriod)
        return r;

    PeriodResults& p = r.periods;
    const auto count = static_cast<std::size_t>(periods);
    p.values.resize(count);
    p.previousValues.resize(count);
    p.marks.resize(count);
    // Row 0 has no earlier prediction and keeps mark 0; row 65 reads bit 0 of word 1.
    for (std::size_t row = 1; row < count; ++row)
        p.marks[row] = (marks_[(row - 1) / 64] >> ((row - 1) % 64)) & 1;
    for (int row = 0; row < periods; ++row) {
        p.values[static_cast<std::size_t>(row)] = value(row);
        if (row > 0)
            p.previousValues[static_cast<std::size_t>(row)] = toInt32(value(row - 1));
    }
    if (task.display == DisplayMode::Hidden)
        return r;
    // The number a row shows is the one predicted for it, or the one it predicts.
    const int shift = task.display == DisplayMode::NextPeriod ? 1 : 0;
    // With NextPeriod, row r shows numbers[r - 1] and row 0 shows nothing. A row whose source
    // prediction is invalid keeps the default.
    p.display.resize(count);
    for (int row = shift; row < periods; ++row) {
        const auto source = static_cast<std::size_t>(row - shift);
        if (valid()[source])
            p.display[static_cast<std::size_t>(row)] = numbers()[source];
    }
    return r;
}

} // namespace kestrel

#pragma once
// Evaluation of one compiled formula over the whole history: its value for every period, the
// previous period's value, the right/wrong mark of every period and its statistics.

#include "core/evaluate/aligned_buffer.h"
#include "core/evaluate/batch_program.h"
#include "core/evaluate/chance_baseline.h"
#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/number_rules.h"
#include "core/evaluate/statistics.h"
#include "core/formula/expression.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrel {

enum class StatisticsMode { Full, LastRightRun };

// Which number the history grid shows in a period's row: the one predicted for it (from the
// previous period's value) or the one it predicts for the next period (from its own value).
enum class DisplayMode { Hidden, NextPeriod, CurrentPeriod };

struct FormulaTask {
    int position = 1; // the drawn number L<position>A decides right or wrong
    bool kill = true; // 杀: right when the predicted number was not drawn; 生: when it was
    NumberMapping mapping = NumberMapping::Standard;
    StatisticsMode statistics = StatisticsMode::Full;
    bool chance = false; // with full statistics, the chance baseline too (for the formula list)
    StatisticsOptions window;
    bool perPeriod = false; // keep the values, previous values and marks of every period
    DisplayMode display = DisplayMode::Hidden;
};

// Per-period results in period order, kept only when asked for.
struct PeriodResults {
    std::vector<double> values;                              // the value; NaN where there is no value
    std::vector<std::optional<std::int32_t>> previousValues; // none for the first period
    std::vector<std::uint8_t> marks;                         // GSCS: 1 right, 0 wrong
    std::vector<std::optional<std::int32_t>> display;        // GSZCS, with a display mode only
};

struct FormulaResult {
    std::optional<CompileError> error;
    Statistics statistics;
    ChanceBaseline chance; // when the task asks for it
    // The number predicted for the period after the latest; none without a usable value.
    std::optional<std::int32_t> nextNumber;
    PeriodResults periods;
};

// Not thread-safe: one per worker thread. The snapshot it reads is immutable and may be shared
// by all of them; an evaluator only owns scratch space, so it is cheap to create.
class Evaluator {
public:
    explicit Evaluator(HistoryHandle history);

    const HistorySnapshot& history() const { return *history_; }

    // Values of rows [first, last) into out[0 .. last - first); NaN where a period has no value
    // (division or MOD by zero, a result that is not finite).
    void computeValues(const Program& program, int first, int last, double* out);

    FormulaResult evaluate(const Program& program, const FormulaTask& task);
    // The result of a formula that does not compile: no values, every period wrong.
    FormulaResult failed(const CompileError& error, const FormulaTask& task);

    // For callers that score windows of their own: the predictions of rows [first, last) and the
    // marks they decide, read through predicted() and markOf() until the next evaluation (after
    // failed(), no row predicts and every mark is wrong).
    void predictRows(const Program& program, const FormulaTask& task, int first, int last);
    // The number row predicts for the row after it; none without a value.
    std::optional<std::int32_t> predicted(int row) const {
        const auto r = kBatchRows + static_cast<std::size_t>(row);
        return valid_[r] ? std::optional<std::int32_t>(numbers_[r]) : std::nullopt;
    }
    // The mark of row, decided by the prediction of row - 1 (row >= 1).
    bool markOf(int row) const {
        const auto bit = static_cast<std::size_t>(row - 1);
        return (marks_[bit / 64] >> (bit % 64)) & 1;
    }

private:
    bool fitsIntegerSum(const ColumnSum& sum) const;
    // Values of the batches covering rows [first, last), and for each row the number its value
    // predicts for the next period (numbers_, valid_); with marking, the marks (marks_) that those
    // predictions decide as well.
    void predictNumbers(const Program& program, NumberMapping mapping, int first, int last, const FormulaTask* marking);
    void sumBatch(const ColumnSum& sum, std::size_t batchStart, std::int32_t* out) const;
    double value(int row) const;
    FormulaResult finish(const FormulaTask& task);

    HistoryHandle history_;
    AlignedBuffer<double> values_;
    AlignedBuffer<std::int32_t> integers_;
    // Number and validity of every row's prediction. A batch of padding comes first, so that
    // row -1 exists, is never valid, and marking can run over whole batches from row 0.
    AlignedBuffer<std::int32_t> numbers_;
    AlignedBuffer<std::uint8_t> valid_;
    std::int32_t* numbers() { return numbers_.data() + kBatchRows; }
    std::uint8_t* valid() { return valid_.data() + kBatchRows; }
    AlignedBuffer<std::uint64_t> marks_; // the mark of row i + 1 in bit i % 64 of word i / 64
    // Whether row i predicts a drawable number, in bit i as the marks: for the chance baseline.
    AlignedBuffer<std::uint64_t> drawable_;
    AlignedBuffer<std::uint16_t> zeros_; // one batch of zero values, for unused kernel inputs
    BatchProgram batch_;                 // the formula of the general path
    MarkBits bits_;
    MarkBits drawableBits_;
    bool integerValues_ = false; // values_ not filled: the last program ran as an integer sum
};

} // namespace kestrel

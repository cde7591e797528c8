#include "core/search/candidate_scoring.h"

#include "core/evaluate/kernel_targets.h"
#include "core/evaluate/number_rules.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <span>
#include <type_traits>

namespace kestrel {
namespace {

// Rows marked together. The computed rows start at a multiple of it and end at the first multiple
// at or past the last period, which a column's padding to whole batches always covers.
constexpr std::size_t kChunk = 64;
static_assert(kBatchRows % kChunk == 0);

// Stands for a drawn number outside 16 bits and for the row after the latest: a predicted number
// lies in -13..15, so it never equals this.
constexpr std::int16_t kNoDrawn = std::numeric_limits<std::int16_t>::min();

// A sum whose bound reaches this is evaluated the slow way: its value may leave 32 bits (and then
// has no number) or v - 1 may overflow.
constexpr std::int64_t kLargestExactSum = std::numeric_limits<std::int32_t>::max() - 1;

using Column = const std::uint16_t* __restrict;

// sum += a + b + c + d over whole chunks: four columns a pass keeps the traffic through sum low,
// and a pass per call keeps the loop simple enough that the compiler vectorises it at any
// optimisation level. Unused places get a column of zeros.
template <typename Lane>
[[gnu::always_inline]] inline void addLanes(Lane* __restrict sum, std::size_t rows, Column a, Column b, Column c,
                                            Column d) {
    for (std::size_t base = 0; base < rows; base += kChunk)
        for (std::size_t i = 0; i < kChunk; ++i)
            sum[base + i] = static_cast<Lane>(sum[base + i] + a[base + i] + b[base + i] + c[base + i] + d[base + i]);
}

// Marks rows [0, rows) from the columns' sum x in Lane-wide lanes. The value is v = x + c and its
// number ((v - 1) MOD 15) + 1 with the remainder taking the dividend's sign: with
// r = (x + offset) mod 15, offset = (c - 1) mod 15 (both in 0..14), that is r + 1 when v >= 1,
// i.e. x >= threshold = 1 - c, and otherwise -((1 - v) mod 15) + 1, which is 1 for r = 0 and r - 14
// for any other r. The caller picks Lane so that x + 14 never wraps; a row is right when its
// number and the next row's drawn number are equal, flipped for a kill.
template <typename Lane>
[[gnu::always_inline]] inline void markLanes(const Lane* __restrict sum, std::size_t rows, Lane offset, Lane threshold,
                                             const std::int16_t* __restrict nextDrawn, std::uint8_t* __restrict marks,
                                             std::uint8_t flip) {
    using Signed = std::make_signed_t<Lane>;
    for (std::size_t base = 0; base < rows; base += kChunk) {
        for (std::size_t i = 0; i < kChunk; ++i) {
            const Lane x = sum[base + i];
            const auto r = static_cast<Lane>(static_cast<Lane>(x + offset) % Lane{kNumbersPerDraw});
            const Lane number = x >= threshold ? static_cast<Lane>(r + 1)
                                : r == 0       ? Lane{1}
                                               : static_cast<Lane>(r - (kNumbersPerDraw - 1));
            // Compared modulo 2^bits: the two signed values lie in the lane's range, so equal
            // lanes mean equal numbers.
            const auto drawn = static_cast<Lane>(static_cast<Signed>(nextDrawn[base + i]));
            marks[base + i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(number == drawn) ^ flip);
        }
    }
}

KESTREL_BATCH_KERNEL void addSums(std::uint16_t* __restrict sum, std::size_t rows, Column a, Column b, Column c,
                                  Column d) {
    addLanes(sum, rows, a, b, c, d);
}
KESTREL_BATCH_KERNEL void addSums(std::uint32_t* __restrict sum, std::size_t rows, Column a, Column b, Column c,
                                  Column d) {
    addLanes(sum, rows, a, b, c, d);
}
KESTREL_BATCH_KERNEL void markSums(const std::uint16_t* __restrict sum, std::size_t rows, std::uint16_t offset,
                                   std::uint16_t threshold, const std::int16_t* __restrict nextDrawn,
                                   std::uint8_t* __restrict marks, std::uint8_t flip) {
    markLanes(sum, rows, offset, threshold, nextDrawn, marks, flip);
}
KESTREL_BATCH_KERNEL void markSums(const std::uint32_t* __restrict sum, std::size_t rows, std::uint32_t offset,
                                   std::uint32_t threshold, const std::int16_t* __restrict nextDrawn,
                                   std::uint8_t* __restrict marks, std::uint8_t flip) {
    markLanes(sum, rows, offset, threshold, nextDrawn, marks, flip);
}

// 1 - c clamped into the lane: a threshold at or below 0 holds for every sum, one at the lane's
// top for none (no sum reaches it).
template <typename Lane> Lane thresholdOf(std::int64_t constant) {
    return static_cast<Lane>(std::clamp<std::int64_t>(1 - constant, 0, std::numeric_limits<Lane>::max()));
}

// The marks of rows [0, rows) of columns + constant, summed in Lane-wide lanes into sum.
template <typename Lane>
void markInLanes(std::span<const std::uint16_t* const> columns, const std::uint16_t* zeros, Lane* sum, std::size_t rows,
                 std::int64_t constant, const std::int16_t* nextDrawn, std::uint8_t* marks, std::uint8_t flip) {
    const auto column = [&](std::size_t k) { return k < columns.size() ? columns[k] : zeros; };
    std::fill(sum, sum + rows, Lane{0});
    for (std::size_t k = 0; k < columns.size(); k += 4)
        addSums(sum, rows, column(k), column(k + 1), column(k + 2), column(k + 3));
    const std::int64_t offset = ((constant - 1) % kNumbersPerDraw + kNumbersPerDraw) % kNumbersPerDraw;
    markSums(sum, rows, static_cast<Lane>(offset), thresholdOf<Lane>(constant), nextDrawn, marks, flip);
}

constexpr double kBoundSlack = 0.0001;

std::size_t lowerOf(BoundedStatistic statistic) {
    return 2 * static_cast<std::size_t>(statistic);
}

bool statisticWithin(float value, const SearchBounds& bounds, BoundedStatistic statistic) {
    return value >= leastAdmitted(bounds, statistic) && value <= mostAdmitted(bounds, statistic);
}

} // namespace

float leastAdmitted(const SearchBounds& bounds, BoundedStatistic statistic) {
    return static_cast<float>(static_cast<double>(bounds[lowerOf(statistic)]) - kBoundSlack);
}

float mostAdmitted(const SearchBounds& bounds, BoundedStatistic statistic) {
    return static_cast<float>(static_cast<double>(bounds[lowerOf(statistic) + 1]) + kBoundSlack);
}

ScoringWindow searchWindow(int periodCount, const StatisticsOptions& options, int holdout) {
    const int kept = std::max(periodCount - std::max(holdout, 0), 0);
    return {selectWindow(kept, {options.window, false, options.weighted}), options.weighted};
}

ScoringWindow holdoutWindow(int periodCount, const StatisticsOptions& options, int holdout) {
    const int first = std::max(periodCount - std::max(holdout, 0), 1);
    return {{first, std::max(periodCount - first, 0)}, options.weighted};
}

int largestHoldout(int periodCount) {
    return std::max(periodCount - 2, 0);
}

CandidateScorer::CandidateScorer(const HistorySnapshot& history, Category category, const StatisticsOptions& options)
    : CandidateScorer(history, category, searchWindow(history.periodCount(), options).window, options.weighted) {}

CandidateScorer::CandidateScorer(const HistorySnapshot& history, Category category, Window window, bool weighted)
    : history_(history), category_(category), weighted_(weighted), window_(window) {
    if (window_.count == 0)
        return;
    // Row window.first - 1 predicts the window's first period; no row past the window's last
    // period is read.
    const auto source = static_cast<std::size_t>(window_.first - 1);
    const auto periods = static_cast<std::size_t>(window_.first + window_.count);
    firstRow_ = source / kChunk * kChunk;
    rows_ = (periods - firstRow_ + kChunk - 1) / kChunk * kChunk;
    markOffset_ = source - firstRow_;
    nextDrawn_ = AlignedBuffer<std::int16_t>(rows_);
    const std::int32_t* drawn = history.drawn(category.position);
    for (std::size_t j = 0; j < rows_; ++j) {
        const std::size_t next = firstRow_ + j + 1;
        const bool fits = next < periods && drawn[next] > kNoDrawn && drawn[next] <= 0x7FFF;
        nextDrawn_[j] = fits ? static_cast<std::int16_t>(drawn[next]) : kNoDrawn;
    }
    marks_ = AlignedBuffer<std::uint8_t>(rows_);
    sums16_ = AlignedBuffer<std::uint16_t>(rows_);
    sums32_ = AlignedBuffer<std::uint32_t>(rows_);
    zeros_ = AlignedBuffer<std::uint16_t>(rows_);
}

FormulaScore CandidateScorer::score(const Candidate& candidate) {
    if (window_.count == 0)
        return {};
    mark(candidate);
    return scoreMarked();
}

FormulaScore CandidateScorer::scoreMarked() {
    bits_.assign({marks_.data() + markOffset_, static_cast<std::size_t>(window_.count)});
    return scoreMarks(bits_, weighted_).score;
}

std::optional<FormulaScore> CandidateScorer::scoreWithin(const Candidate& candidate, const SearchBounds& bounds) {
    if (window_.count == 0)
        return withinBounds({}, bounds) ? std::optional(FormulaScore{}) : std::nullopt;
    mark(candidate);
    // The run that ends the window, counted back from the latest period: the last right or
    // wrong run, which rejects most candidates before the full pass.
    const std::uint8_t* first = marks_.data() + markOffset_;
    const std::uint8_t* last = first + window_.count - 1;
    const std::uint8_t* p = last;
    while (p > first && p[-1] == *last)
        --p;
    const auto run = static_cast<float>(last - p + 1);
    if (!statisticWithin(*last ? 0.0f : run, bounds, BoundedStatistic::LastWrong) ||
        !statisticWithin(*last ? run : 0.0f, bounds, BoundedStatistic::LastRight))
        return std::nullopt;
    const FormulaScore s = scoreMarked();
    return withinBounds(s, bounds) ? std::optional(s) : std::nullopt;
}

void CandidateScorer::mark(const Candidate& candidate) {
    const std::size_t count = candidate.operands.size();
    const std::int64_t c = candidate.constant;
    std::int64_t sumBound = 0; // no sum of the columns exceeds it
    bool narrow = count > 0 && count <= columns_.size();
    for (std::size_t k = 0; k < count && narrow; ++k) {
        const std::uint16_t* column = history_.narrowColumn(candidate.operands[k]);
        narrow = column != nullptr;
        columns_[k] = narrow ? column + firstRow_ : nullptr;
        sumBound += history_.largestMagnitude(candidate.operands[k]);
    }
    const auto flip = static_cast<std::uint8_t>(category_.kill ? 1 : 0);
    const std::span<const std::uint16_t* const> columns(columns_.data(), count);
    if (!narrow || sumBound + std::llabs(c) >= kLargestExactSum)
        markSlowly(candidate);
    else if (sumBound + kNumbersPerDraw <= std::numeric_limits<std::uint16_t>::max())
        markInLanes(columns, zeros_.data(), sums16_.data(), rows_, c, nextDrawn_.data(), marks_.data(), flip);
    else
        markInLanes(columns, zeros_.data(), sums32_.data(), rows_, c, nextDrawn_.data(), marks_.data(), flip);
}

void CandidateScorer::markSlowly(const Candidate& candidate) {
    // Columns with values outside 0..65535 or a constant near the 32-bit limits: 64-bit sums, and
    // a value outside 32 bits has no number, so its next period is wrong in either sense.
    const bool kill = category_.kill;
    for (std::size_t j = 0; j < rows_; ++j) {
        const std::size_t row = firstRow_ + j;
        std::int64_t v = candidate.constant;
        for (std::uint8_t operand : candidate.operands)
            v += history_.integerColumn(operand)[row];
        const std::optional<std::int32_t> whole = toInt32(static_cast<double>(v));
        const bool equal = whole && predictedNumber(*whole, NumberMapping::Standard) == nextDrawn_[j];
        marks_[j] = static_cast<std::uint8_t>(whole && equal != kill);
    }
}

bool withinBounds(const FormulaScore& score, const SearchBounds& bounds) {
    return statisticWithin(score.rate, bounds, BoundedStatistic::Rate) &&
           statisticWithin(static_cast<float>(score.longestWrong), bounds, BoundedStatistic::LongestWrong) &&
           statisticWithin(static_cast<float>(score.longestRight), bounds, BoundedStatistic::LongestRight) &&
           statisticWithin(static_cast<float>(score.lastWrong), bounds, BoundedStatistic::LastWrong) &&
           statisticWithin(static_cast<float>(score.lastRight), bounds, BoundedStatistic::LastRight);
}

} // namespace kestrel

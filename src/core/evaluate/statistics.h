#pragma once
// Scoring one formula from its per-period marks: the look-back window, the (weighted) correct
// rate and the runs of right and wrong periods.

#include "core/formula/formula_record.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestrel {

struct StatisticsOptions {
    int window = 300;           // latest periods looked at; 0 for all
    bool excludeCurrent = true; // count the latest N periods instead of N + 1
    bool weighted = true;       // the j-th period of the window weighs j * j
};

// Rows [first, first + count) of the history, 0-based. The oldest period never counts: it has
// no previous value and so no prediction.
struct Window {
    int first = 0;
    int count = 0;
};

Window selectWindow(int periodCount, const StatisticsOptions& options);

// Marks of consecutive periods packed 64 to a word, bit j of the whole set = period j.
class MarkBits {
public:
    MarkBits() = default;
    // marks holds one byte per period, each 0 or 1.
    explicit MarkBits(std::span<const std::uint8_t> marks) { assign(marks); }
    void assign(std::span<const std::uint8_t> marks);
    MarkBits(std::vector<std::uint64_t> words, int count) : words_(std::move(words)), count_(count) {}

    int count() const { return count_; }
    bool operator[](int i) const { return (words_[static_cast<std::size_t>(i) / 64] >> (i % 64)) & 1; }
    std::span<const std::uint64_t> words() const { return words_; }
    // Length of the run of equal bits that starts at i.
    int runFrom(int i) const;

private:
    std::vector<std::uint64_t> words_;
    int count_ = 0;
};

struct Statistics {
    FormulaScore score;
    // Sums of the weights of right and of all periods. 64-bit, so that long weighted windows
    // (past 1860 periods the weights exceed 2^31) cannot overflow.
    std::int64_t rightSum = 0;
    std::int64_t total = 0;
};

// The full pass over the marks of a window, oldest first. An empty window scores rate 0.
Statistics scoreMarks(const MarkBits& marks, bool weighted);

// The run-only pass: just the run of right periods that ends at the latest period.
int lastRightRun(const MarkBits& marks);

// Column 5 of the formula list: "66.6667% (200/300)", the rate with at least two integer digits.
std::string rateText(const Statistics& statistics);

} // namespace kestrel

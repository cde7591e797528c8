#pragma once
// Scoring one formula from its per-period marks: the look-back window, the (weighted) correct
// rate and the runs of right and wrong periods.

#include "core/formula/formula_record.h"

#include <bit>
#include <cstdint>
#include <cstring>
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

// Sixty-four marks of a byte each, 0 or 1, packed into a word with the first in bit 0.
inline std::uint64_t packMarks(const std::uint8_t* marks) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: the multiplication moves byte k's low bit to bit 56 + k, and no
        // two partial products meet, so nothing carries into those bits.
        for (int k = 0; k < 64; k += 8) {
            std::uint64_t bytes;
            std::memcpy(&bytes, marks + k, sizeof bytes);
            word |= ((bytes * 0x0102040810204080ULL) >> 56) << k;
        }
    } else {
        for (int k = 0; k < 64; ++k)
            word |= std::uint64_t{marks[k] & 1u} << k;
    }
    return word;
}

// Marks of consecutive periods packed 64 to a word, bit j of the whole set = period j.
class MarkBits {
public:
    MarkBits() = default;
    // marks holds one byte per period, each 0 or 1.
    explicit MarkBits(std::span<const std::uint8_t> marks) { assign(marks); }
    void assign(std::span<const std::uint8_t> marks);
    // Bits first .. first + count - 1 of marks packed the same way.
    void assign(std::span<const std::uint64_t> packed, std::size_t first, std::size_t count);

    int count() const { return count_; }
    // Period j is bit j % 64 of word j / 64.
    std::span<const std::uint64_t> words() const { return words_; }
    bool operator[](int i) const { return (words_[static_cast<std::size_t>(i) / 64] >> (i % 64)) & 1; }

    // Calls visit(right, first, length) for every run of equal marks, oldest first. The work
    // goes with the number of runs, not of periods: a run boundary is a set bit of
    // word ^ (word << 1), found with one count of trailing zeros.
    template <typename Visit> void forEachRun(Visit&& visit) const;

    // The run boundaries in word w of packed marks: bit j set where period 64 w + j differs from
    // the period before it, none from period count on. carry holds the last bit of the previous
    // word; starting it at the first mark puts no boundary at period 0.
    static std::uint64_t boundaries(std::uint64_t word, std::uint64_t& carry, std::size_t w, int count) {
        std::uint64_t found = word ^ ((word << 1) | carry);
        carry = word >> 63;
        const int base = static_cast<int>(w * 64);
        if (count - base < 64)
            found &= (std::uint64_t{1} << (count - base)) - 1;
        return found;
    }

private:
    std::vector<std::uint64_t> words_; // bits past count_ are zero
    int count_ = 0;
};

template <typename Visit> void MarkBits::forEachRun(Visit&& visit) const {
    if (count_ == 0)
        return;
    bool value = words_[0] & 1;
    int first = 0;
    std::uint64_t carry = words_[0] & 1; // as if period -1 equalled period 0: no boundary at 0
    for (std::size_t w = 0; w < words_.size(); ++w) {
        std::uint64_t found = boundaries(words_[w], carry, w, count_);
        const int base = static_cast<int>(w * 64);
        while (found != 0) {
            const int at = base + std::countr_zero(found);
            found &= found - 1;
            visit(value, first, at - first);
            value = !value;
            first = at;
        }
    }
    visit(value, first, count_ - first);
}

// 1^2 + 2^2 + ... + n^2: the weight of the first n periods of a weighted window.
std::int64_t sumOfSquares(std::int64_t n);

struct Statistics {
    FormulaScore score;
    // Sums of the weights of right and of all periods. 64-bit, so that long weighted windows
    // (past 1860 periods the weights exceed 2^31) cannot overflow.
    std::int64_t rightSum = 0;
    std::int64_t total = 0;
};

// The full pass over the marks of a window, oldest first. An empty window scores rate 0.
Statistics scoreMarks(const MarkBits& marks, bool weighted);

// The weight of a window of count periods: count, or 1² + 2² + ... + count² when weighted.
std::int64_t windowWeight(int count, bool weighted);
// The correct rate in percent from the weights of the right periods and of the window, as
// every score holds it; 0 for an empty window.
float rateOf(std::int64_t rightSum, std::int64_t total);

// The run-only pass: just the run of right periods that ends at the latest period.
int lastRightRun(const MarkBits& marks);

// Column 5 of the formula list: "66.6667% (200/300)", the rate with at least two integer digits.
std::string rateText(const Statistics& statistics);

} // namespace kestrel

#include "core/evaluate/statistics.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kestrel {
namespace {

// 1^2 + 2^2 + ... + n^2. The plain product fits 64 bits up to a million periods; beyond, it is
// divided early so that no intermediate overflows before the result does.
std::int64_t sumOfSquares(std::int64_t n) {
    if (n < 1'000'000)
        return n * (n + 1) * (2 * n + 1) / 6;
    const std::int64_t half = n % 2 == 0 ? n / 2 * (n + 1) : (n + 1) / 2 * n;
    return half % 3 == 0 ? half / 3 * (2 * n + 1) : (2 * n + 1) / 3 * half;
}

} // namespace

Window selectWindow(int periodCount, const StatisticsOptions& options) {
    if (periodCount <= 1)
        return {};
    const Window everything{1, periodCount - 1};
    if (options.window <= 0)
        return everything;
    const int wanted = options.excludeCurrent ? options.window : options.window + 1;
    if (wanted >= periodCount)
        return everything;
    return {periodCount - wanted, wanted};
}

void MarkBits::assign(std::span<const std::uint8_t> marks) {
    count_ = static_cast<int>(marks.size());
    words_.resize((marks.size() + 63) / 64);
    std::size_t i = 0;
    for (; i + 64 <= marks.size(); i += 64)
        words_[i / 64] = packMarks(marks.data() + i);
    if (i < marks.size()) {
        std::uint64_t word = 0;
        for (std::size_t k = i; k < marks.size(); ++k)
            word |= std::uint64_t{marks[k] & 1u} << (k % 64);
        words_[i / 64] = word;
    }
}

void MarkBits::assign(std::span<const std::uint64_t> packed, std::size_t first, std::size_t count) {
    count_ = static_cast<int>(count);
    words_.resize((count + 63) / 64);
    const std::span<const std::uint64_t> from = packed.subspan(first / 64);
    const unsigned shift = first % 64;
    for (std::size_t w = 0; w < words_.size(); ++w) {
        const std::uint64_t high = shift != 0 && w + 1 < from.size() ? from[w + 1] << (64 - shift) : 0;
        words_[w] = (from[w] >> shift) | high;
    }
    if (count % 64 != 0)
        words_.back() &= (std::uint64_t{1} << (count % 64)) - 1;
}

namespace {

// Where each run of equal marks starts, oldest first, closed by the count: runs[i] to runs[i + 1]
// is run i, and runs alternate between the first mark and its opposite. The first eight
// boundaries of a word are taken without a branch, so that the loop's exit is only mispredicted
// in words with more.
std::span<const int> runStarts(const MarkBits& marks, std::vector<int>& runs) {
    const int count = marks.count();
    const std::span<const std::uint64_t> words = marks.words();
    runs.resize(static_cast<std::size_t>(count) + 2);
    int* out = runs.data();
    *out++ = 0;
    std::uint64_t carry = words[0] & 1; // as if period -1 equalled period 0: no boundary at 0
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::uint64_t word = words[w];
        std::uint64_t boundaries = word ^ ((word << 1) | carry);
        carry = word >> 63;
        const int base = static_cast<int>(w * 64);
        if (count - base < 64)
            boundaries &= (std::uint64_t{1} << (count - base)) - 1;
        // out moves on only past a real boundary; without one, what was written is overwritten next.
        for (int k = 0; k < 8; ++k) {
            *out = base + std::countr_zero(boundaries);
            out += boundaries != 0;
            boundaries &= boundaries - 1;
        }
        while (boundaries != 0) {
            *out++ = base + std::countr_zero(boundaries);
            boundaries &= boundaries - 1;
        }
    }
    *out++ = count;
    return {runs.data(), static_cast<std::size_t>(out - runs.data())};
}

// The weight of the periods before period p of a window: p, or 1^2 + ... + p^2 when weighted.
// The sums of squares of windows up to kTabled periods come from a table kept per thread.
class PeriodWeights {
public:
    PeriodWeights(bool weighted, int count) : weighted_(weighted) {
        static constexpr int kTabled = 1 << 16;
        thread_local std::vector<std::int64_t> squares;
        if (!weighted || count > kTabled)
            return;
        for (auto p = static_cast<std::int64_t>(squares.size()); p <= count; ++p)
            squares.push_back(sumOfSquares(p));
        table_ = squares.data();
    }

    std::int64_t before(int p) const {
        if (!weighted_)
            return p;
        return table_ ? table_[p] : sumOfSquares(p);
    }

private:
    bool weighted_;
    const std::int64_t* table_ = nullptr;
};

} // namespace

Statistics scoreMarks(const MarkBits& marks, bool weighted) {
    Statistics s;
    const int n = marks.count();
    s.total = weighted ? sumOfSquares(n) : n;
    if (n == 0)
        return s;
    thread_local std::vector<int> scratch;
    const std::span<const int> runs = runStarts(marks, scratch);
    const PeriodWeights weights(weighted, n);
    const std::size_t last = runs.size() - 2; // the index of the latest run
    // Longest runs and the weights of the runs with even and with odd index.
    int longest[2] = {0, 0};
    std::int64_t sums[2] = {0, 0};
    std::int64_t weightBefore = 0; // of the periods before the run
    for (std::size_t i = 0; i <= last; i += 2) {
        // Run i, and run i + 1 when there is one (else a run of length 0 that changes nothing).
        const int start = runs[i];
        const int middle = runs[i + 1];
        const int end = i + 1 <= last ? runs[i + 2] : middle;
        longest[0] = std::max(longest[0], middle - start);
        longest[1] = std::max(longest[1], end - middle);
        const std::int64_t weightToMiddle = weights.before(middle);
        const std::int64_t weightToEnd = weights.before(end);
        sums[0] += weightToMiddle - weightBefore;
        sums[1] += weightToEnd - weightToMiddle;
        weightBefore = weightToEnd;
    }
    const int right = marks[0] ? 0 : 1; // the index parity of the right runs
    s.rightSum = sums[right];
    s.score.longestRight = longest[right];
    s.score.longestWrong = longest[1 - right];
    const int lastLength = n - runs[last];
    const bool lastIsRight = static_cast<int>(last % 2) == right;
    s.score.lastRight = lastIsRight ? lastLength : 0;
    s.score.lastWrong = lastIsRight ? 0 : lastLength;
    s.score.rate = s.total == 0
                       ? 0.0f
                       : static_cast<float>(static_cast<double>(s.rightSum) / static_cast<double>(s.total) * 100.0);
    return s;
}

int lastRightRun(const MarkBits& marks) {
    // The run of set bits that ends at the latest period, a word at a time from the end.
    const std::span<const std::uint64_t> words = marks.words();
    const int count = marks.count();
    int run = 0;
    for (std::size_t w = words.size(); w-- > 0;) {
        const int bits = std::min(64, count - static_cast<int>(w * 64)); // periods in this word
        const std::uint64_t word = words[w] << (64 - bits);              // the latest period at the top
        const int ones = std::min(bits, std::countl_one(word));
        run += ones;
        if (ones < bits)
            break;
    }
    return run;
}

std::string rateText(const Statistics& statistics) {
    char text[96];
    std::snprintf(text, sizeof text, "%07.4f%% (%lld/%lld)", static_cast<double>(statistics.score.rate),
                  static_cast<long long>(statistics.rightSum), static_cast<long long>(statistics.total));
    return text;
}

} // namespace kestrel

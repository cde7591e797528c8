#include "core/evaluate/statistics.h"

#include "core/evaluate/kernel_targets.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kestrel {

// The plain product fits 64 bits up to a million periods; beyond, it is divided early so that no
// intermediate overflows before the result does.
std::int64_t sumOfSquares(std::int64_t n) {
    if (n < 1'000'000)
        return n * (n + 1) * (2 * n + 1) / 6;
    const std::int64_t half = n % 2 == 0 ? n / 2 * (n + 1) : (n + 1) / 2 * n;
    return half % 3 == 0 ? half / 3 * (2 * n + 1) : (2 * n + 1) / 3 * half;
}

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

// Where each run of equal marks starts, oldest first, closed by the count: starts[j] to
// starts[j + 1] is run j, and runs alternate between the first mark and its opposite. The run
// boundaries of a word are written eight at a time without a branch per boundary; slots past the
// last boundary are written (64 past the word's start) and then overwritten. Returns the number
// of entries; starts has room for the count and 64 more.
KESTREL_BATCH_KERNEL std::size_t findRunStarts(const std::uint64_t* words, std::size_t wordCount, int count,
                                               int* starts) {
    int* out = starts;
    *out++ = 0;
    std::uint64_t carry = words[0] & 1; // as if period -1 equalled period 0: no boundary at 0
    for (std::size_t w = 0; w < wordCount; ++w) {
        std::uint64_t boundaries = MarkBits::boundaries(words[w], carry, w, count);
        const int base = static_cast<int>(w * 64);
        const int found = std::popcount(boundaries);
        for (int k = 0; k < found; k += 8) {
            for (int slot = 0; slot < 8; ++slot) {
                out[k + slot] = base + std::countr_zero(boundaries);
                boundaries &= boundaries - 1;
            }
        }
        out += found;
    }
    *out++ = count;
    return static_cast<std::size_t>(out - starts);
}

// The longest run and the summed weights of the runs with even and with odd index. A run weighs
// its length, or when weighted the sum of the squares of its periods' places in the window.
struct RunTotals {
    int longest[2] = {0, 0};
    std::int64_t weights[2] = {0, 0};
};

// Runs from .. runs - 1 one at a time; run j spans starts[j] .. starts[j + 1].
void addRuns(const int* starts, std::size_t from, std::size_t runs, bool weighted, RunTotals& totals) {
    for (std::size_t j = from; j < runs; ++j) {
        const int length = starts[j + 1] - starts[j];
        totals.longest[j % 2] = std::max(totals.longest[j % 2], length);
        totals.weights[j % 2] += weighted ? sumOfSquares(starts[j + 1]) - sumOfSquares(starts[j]) : length;
    }
}

// Windows up to this many periods may take the vector form: six times a sum of squares,
// n (n + 1) (2 n + 1), then stays below 2^53, so that it is exact in doubles, and so is every sum
// of such weights of one parity (no larger than six times the weight of the whole window).
constexpr int kVectorWindow = 1 << 16;

// Vectors stay inside always-inlined code, so none crosses a call whose ABI differs
// between clones.
#pragma GCC diagnostic ignored "-Wpsabi"

template <bool weighted>
[[gnu::always_inline]] inline std::size_t addRunsInVectors(const int* __restrict starts, std::size_t runs,
                                                           RunTotals& totals) {
    using Ints = std::int32_t __attribute__((vector_size(32)));
    using Doubles = double __attribute__((vector_size(64)));
    constexpr std::size_t kLanes = 8;
    Ints longest{};
    Doubles sums{};
    std::size_t j = 0;
    for (; j + kLanes <= runs; j += kLanes) {
        Ints from;
        Ints to;
        std::memcpy(&from, starts + j, sizeof from);
        std::memcpy(&to, starts + j + 1, sizeof to);
        const Ints length = to - from;
        longest = length > longest ? length : longest;
        if constexpr (weighted) {
            const Doubles a = __builtin_convertvector(from, Doubles);
            const Doubles b = __builtin_convertvector(to, Doubles);
            sums += b * (b + 1) * (b + b + 1) - a * (a + 1) * (a + a + 1);
        } else {
            sums += __builtin_convertvector(length, Doubles);
        }
    }
    // Lane k took the runs j with j % 8 == k, which all have the index parity of k.
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        totals.longest[lane % 2] = std::max(totals.longest[lane % 2], static_cast<int>(longest[lane]));
        totals.weights[lane % 2] += static_cast<std::int64_t>(sums[lane]) / (weighted ? 6 : 1);
    }
    return j;
}

// The runs taken eight at a time; returns how many were taken.
KESTREL_BATCH_KERNEL std::size_t addRunsInVectors(const int* starts, std::size_t runs, bool weighted,
                                                  RunTotals& totals) {
    return weighted ? addRunsInVectors<true>(starts, runs, totals) : addRunsInVectors<false>(starts, runs, totals);
}

} // namespace

Statistics scoreMarks(const MarkBits& marks, bool weighted) {
    Statistics s;
    const int n = marks.count();
    s.total = windowWeight(n, weighted);
    if (n == 0)
        return s;
    thread_local std::vector<int> scratch;
    scratch.resize(static_cast<std::size_t>(n) + 64 + 2);
    const std::span<const int> starts(scratch.data(),
                                      findRunStarts(marks.words().data(), marks.words().size(), n, scratch.data()));
    const std::size_t runs = starts.size() - 1;
    RunTotals totals;
    const std::size_t done = n <= kVectorWindow ? addRunsInVectors(starts.data(), runs, weighted, totals) : 0;
    addRuns(starts.data(), done, runs, weighted, totals);
    const int right = marks[0] ? 0 : 1; // the index parity of the right runs
    s.rightSum = totals.weights[right];
    s.score.longestRight = totals.longest[right];
    s.score.longestWrong = totals.longest[1 - right];
    const int lastLength = n - starts[runs - 1];
    const bool lastIsRight = static_cast<int>((runs - 1) % 2) == right;
    s.score.lastRight = lastIsRight ? lastLength : 0;
    s.score.lastWrong = lastIsRight ? 0 : lastLength;
    s.score.rate = rateOf(s.rightSum, s.total);
    return s;
}

std::int64_t windowWeight(int count, bool weighted) {
    return weighted ? sumOfSquares(count) : count;
}

float rateOf(std::int64_t rightSum, std::int64_t total) {
    return total == 0 ? 0.0f : static_cast<float>(static_cast<double>(rightSum) / static_cast<double>(total) * 100.0);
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

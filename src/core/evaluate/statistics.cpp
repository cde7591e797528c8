#include "core/evaluate/statistics.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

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
    if constexpr (std::endian::native == std::endian::little) {
        // Eight 0/1 bytes at a time: the multiplication moves byte k's low bit to bit 56 + k, and no
        // two partial products meet, so nothing carries into those bits.
        for (; i + 64 <= marks.size(); i += 64) {
            std::uint64_t word = 0;
            for (std::size_t k = 0; k < 64; k += 8) {
                std::uint64_t bytes;
                std::memcpy(&bytes, marks.data() + i + k, sizeof bytes);
                word |= ((bytes * 0x0102040810204080ULL) >> 56) << k;
            }
            words_[i / 64] = word;
        }
    }
    if (i < marks.size()) {
        std::uint64_t word = 0;
        for (std::size_t k = i; k < marks.size(); ++k)
            word |= std::uint64_t{marks[k] & 1u} << (k % 64);
        words_[i / 64] = word;
    }
}

Statistics scoreMarks(const MarkBits& marks, bool weighted) {
    Statistics s;
    int longest[2] = {0, 0}; // wrong, right
    int last[2] = {0, 0};
    marks.forEachRun([&](bool right, int first, int length) {
        longest[right] = std::max(longest[right], length);
        last[right] = length;
        last[!right] = 0;
        if (right)
            s.rightSum += weighted ? sumOfSquares(first + length) - sumOfSquares(first) : length;
    });
    s.score.longestWrong = longest[0];
    s.score.longestRight = longest[1];
    s.score.lastWrong = last[0];
    s.score.lastRight = last[1];
    const int n = marks.count();
    s.total = weighted ? sumOfSquares(n) : n;
    s.score.rate = s.total == 0
                       ? 0.0f
                       : static_cast<float>(static_cast<double>(s.rightSum) / static_cast<double>(s.total) * 100.0);
    return s;
}

int lastRightRun(const MarkBits& marks) {
    int run = 0;
    marks.forEachRun([&](bool right, int, int length) { run = right ? length : 0; });
    return run;
}

std::string rateText(const Statistics& statistics) {
    char text[96];
    std::snprintf(text, sizeof text, "%07.4f%% (%lld/%lld)", static_cast<double>(statistics.score.rate),
                  static_cast<long long>(statistics.rightSum), static_cast<long long>(statistics.total));
    return text;
}

} // namespace kestrel

#include "core/evaluate/statistics.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace kestrel {
namespace {

// 1^2 + 2^2 + ... + n^2, ordered so that no intermediate product overflows before the result does.
std::int64_t sumOfSquares(std::int64_t n) {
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
    words_.assign((marks.size() + 63) / 64, 0);
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight 0/1 bytes at a time: the multiplication moves byte k's low bit to bit 56 + k and no
        // two partial products meet, so nothing carries into those bits.
        for (; i + 8 <= marks.size(); i += 8) {
            std::uint64_t bytes;
            std::memcpy(&bytes, marks.data() + i, sizeof bytes);
            words_[i / 64] |= ((bytes * 0x0102040810204080ULL) >> 56) << (i % 64);
        }
    }
    for (; i < marks.size(); ++i)
        words_[i / 64] |= std::uint64_t{marks[i] & 1u} << (i % 64);
}

int MarkBits::runFrom(int i) const {
    const bool value = (*this)[i];
    int length = 0;
    while (i < count_) {
        const int shift = i % 64;
        const std::uint64_t word = words_[static_cast<std::size_t>(i) / 64] >> shift;
        // Bits equal to value become zeros; the run ends at the first one.
        const std::uint64_t differs = value ? ~word : word;
        const int available = 64 - shift;
        const int same = std::min(differs == 0 ? 64 : std::countr_zero(differs), available);
        length += same;
        i += same;
        if (same < available)
            break;
    }
    return std::min(length, count_ - (i - length));
}

Statistics scoreMarks(const MarkBits& marks, bool weighted) {
    Statistics s;
    const int n = marks.count();
    for (int i = 0; i < n;) {
        const bool right = marks[i];
        const int length = marks.runFrom(i);
        if (right) {
            s.rightSum += weighted ? sumOfSquares(i + length) - sumOfSquares(i) : length;
            s.score.longestRight = std::max(s.score.longestRight, length);
        } else {
            s.score.longestWrong = std::max(s.score.longestWrong, length);
        }
        (right ? s.score.lastRight : s.score.lastWrong) = length;
        (right ? s.score.lastWrong : s.score.lastRight) = 0;
        i += length;
    }
    s.total = weighted ? sumOfSquares(n) : n;
    s.score.rate = s.total == 0
                       ? 0.0f
                       : static_cast<float>(static_cast<double>(s.rightSum) / static_cast<double>(s.total) * 100.0);
    return s;
}

int lastRightRun(const MarkBits& marks) {
    int run = 0;
    for (int i = marks.count() - 1; i >= 0 && marks[i]; --i)
        ++run;
    return run;
}

std::string rateText(const Statistics& statistics) {
    char text[96];
    std::snprintf(text, sizeof text, "%07.4f%% (%lld/%lld)", static_cast<double>(statistics.score.rate),
                  static_cast<long long>(statistics.rightSum), static_cast<long long>(statistics.total));
    return text;
}

} // namespace kestrel

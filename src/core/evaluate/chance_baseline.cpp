#include "core/evaluate/chance_baseline.h"

#include "core/evaluate/binomial.h"
#include "core/evaluate/kernel_targets.h"
#include "core/evaluate/number_rules.h"

#include <array>
#include <bit>
#include <cstdio>

namespace kestrel {
namespace {

// The places t (0..63) of the set bits of a byte of a word, by the byte's place in the word and
// its value: the sum of t and of t^2.
struct ByteSums {
    std::uint32_t squares = 0;
    std::uint32_t places = 0;
};

using ByteSumTable = std::array<std::array<ByteSums, 256>, 8>;

constexpr ByteSumTable kByteSums = [] {
    ByteSumTable sums{};
    for (std::uint32_t byte = 0; byte < 8; ++byte)
        for (std::uint32_t value = 0; value < 256; ++value)
            for (std::uint32_t bit = 0; bit < 8; ++bit)
                if (value & (1u << bit)) {
                    const std::uint32_t t = 8 * byte + bit;
                    sums[byte][value].places += t;
                    sums[byte][value].squares += t * t;
                }
    return sums;
}();

// The sum of the squares of the places in the window (1-based) of the set bits of words, less
// those of except where given (bits past the window are clear). A word at window place q = 64 w + 1
// adds sum (q + t)^2 = c q^2 + 2 q sum t + sum t^2 over its set bits t.
KESTREL_BATCH_KERNEL std::int64_t squaresOf(const std::uint64_t* words, const std::uint64_t* except,
                                            std::size_t count) {
    std::int64_t weight = 0;
    for (std::size_t w = 0; w < count; ++w) {
        const std::uint64_t word = except ? words[w] & ~except[w] : words[w];
        std::int64_t places = 0;
        std::int64_t squares = 0;
        for (std::size_t byte = 0; byte < 8; ++byte) {
            const ByteSums& s = kByteSums[byte][(word >> (8 * byte)) & 0xFF];
            places += s.places;
            squares += s.squares;
        }
        const auto q = static_cast<std::int64_t>(64 * w + 1);
        weight += std::popcount(word) * q * q + 2 * q * places + squares;
    }
    return weight;
}

struct BitCounts {
    int drawable = 0;
    int rightDrawable = 0;
    int rightElsewhere = 0; // right without a drawable number: a kill sure to be right
};

// With the processor's own popcount in the clones that have one.
KESTREL_BATCH_KERNEL BitCounts countBits(const std::uint64_t* drawable, const std::uint64_t* marks, std::size_t words) {
    BitCounts counts;
    for (std::size_t w = 0; w < words; ++w) {
        counts.drawable += std::popcount(drawable[w]);
        counts.rightDrawable += std::popcount(drawable[w] & marks[w]);
        counts.rightElsewhere += std::popcount(marks[w] & ~drawable[w]);
    }
    return counts;
}

} // namespace

ChanceBaseline chanceBaseline(const MarkBits& drawable, const MarkBits& marks, bool kill, bool weighted) {
    ChanceBaseline b;
    b.chance = kill ? 1.0 - 1.0 / kNumbersPerDraw : 1.0 / kNumbersPerDraw;
    const int count = marks.count();
    if (count == 0)
        return b;
    const std::span<const std::uint64_t> can = drawable.words();
    const std::span<const std::uint64_t> right = marks.words();
    const BitCounts counts = countBits(can.data(), right.data(), can.size());
    b.trials = counts.drawable;
    b.rights = counts.rightDrawable;
    // Most formulas name a drawable number in every period: the plain chance.
    if (b.trials == count) {
        b.rate = 100 * b.chance;
        return b;
    }
    // A kill right where no drawable number was named was sure to be right; a keep never is.
    const double sure = kill ? counts.rightElsewhere : 0;
    if (!weighted) {
        b.rate = 100 * (b.chance * b.trials + sure) / count;
        return b;
    }
    const auto total = static_cast<double>(sumOfSquares(count));
    const auto drawableWeight = static_cast<double>(squaresOf(can.data(), nullptr, can.size()));
    double sureWeight = 0;
    if (kill && counts.drawable + counts.rightElsewhere == count)
        sureWeight = total - drawableWeight; // every period named a number
    else if (kill)
        sureWeight = static_cast<double>(squaresOf(right.data(), can.data(), can.size()));
    b.rate = 100 * (b.chance * drawableWeight + sureWeight) / total;
    return b;
}

double liftOver(const ChanceBaseline& baseline, float rate) {
    return static_cast<double>(rate) - baseline.rate;
}

double pValue(const ChanceBaseline& baseline) {
    return binomialAtLeast(baseline.trials, baseline.rights, baseline.chance);
}

std::string pValueText(double p) {
    if (p < 0.0001)
        return "p < 0.0001";
    char text[32];
    std::snprintf(text, sizeof text, "p = %.4f", p);
    return text;
}

std::string chanceText(const ChanceBaseline& baseline, float rate) {
    char text[256];
    std::snprintf(text, sizeof text, "随机水平 %07.4f%%，提升 %+.4f 个百分点，单侧二项检验 %s（%d 期中对 %d 期）",
                  baseline.rate, liftOver(baseline, rate), pValueText(pValue(baseline)).c_str(), baseline.trials,
                  baseline.rights);
    return text;
}

} // namespace kestrel

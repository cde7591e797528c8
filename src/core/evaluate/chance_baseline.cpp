#include "core/evaluate/chance_baseline.h"

#include "core/evaluate/binomial.h"
#include "core/evaluate/kernel_targets.h"
#include "core/evaluate/number_rules.h"

#include <bit>
#include <cstdio>

namespace kestrel {
namespace {

struct PredictionCounts {
    int drawable = 0;   // a number 1..15
    int undrawable = 0; // a number, but one never drawn
};

bool isDrawable(std::int32_t number) {
    return static_cast<std::uint32_t>(number) - 1u < static_cast<std::uint32_t>(kNumbersPerDraw);
}

// One branch-free pass the compiler vectorises: most formulas predict a drawable number in every
// period, and then the counts alone give the baseline.
KESTREL_BATCH_KERNEL PredictionCounts countPredictions(const std::int32_t* numbers, const std::uint8_t* valid,
                                                       std::size_t count) {
    int drawable = 0;
    int undrawable = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int predicts = valid[i] != 0;
        const int in = isDrawable(numbers[i]);
        drawable += predicts & in;
        undrawable += predicts & (in ^ 1);
    }
    return {drawable, undrawable};
}

int countRights(const MarkBits& marks) {
    int rights = 0;
    for (std::uint64_t word : marks.words()) // bits past the count are zero
        rights += std::popcount(word);
    return rights;
}

} // namespace

ChanceBaseline chanceBaseline(const std::int32_t* numbers, const std::uint8_t* valid, const MarkBits& marks, bool kill,
                              bool weighted) {
    ChanceBaseline b;
    b.chance = kill ? 1.0 - 1.0 / kNumbersPerDraw : 1.0 / kNumbersPerDraw;
    const int count = marks.count();
    if (count == 0)
        return b;
    const PredictionCounts counts = countPredictions(numbers, valid, static_cast<std::size_t>(count));
    b.trials = counts.drawable;
    // A kill's undrawable periods are all right, a keep's all wrong; periods without a number are
    // wrong in either sense.
    b.rights = countRights(marks) - (kill ? counts.undrawable : 0);
    if (counts.drawable == count) {
        b.rate = 100 * b.chance;
        return b;
    }
    double drawableWeight = 0;
    double undrawableWeight = 0;
    double total = 0;
    for (int j = 0; j < count; ++j) {
        const double w = weighted ? (j + 1.0) * (j + 1.0) : 1.0;
        total += w;
        if (valid[j] != 0)
            (isDrawable(numbers[j]) ? drawableWeight : undrawableWeight) += w;
    }
    const double expected = b.chance * drawableWeight + (kill ? undrawableWeight : 0);
    b.rate = 100 * expected / total;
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

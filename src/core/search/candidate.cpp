#include "core/search/candidate.h"

#include "core/evaluate/number_rules.h"
#include "core/formula/formula_record.h"
#include "core/game/attributes.h"
#include "core/search/search_parameters.h"
#include "core/text/number_text.h"

#include <algorithm>

namespace kestrel {
namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
constexpr int kRandomConstants = 15; // 0..14

// The SplitMix64 finaliser: a bijection of 64-bit words whose outputs pass as independent for
// consecutive inputs.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// floor(r * n) for the uniform r in [0, 1) made of the top 53 bits of a draw, in integers, so
// that it is exact and never reaches n.
int scaled(std::uint64_t draw, int n) {
    return static_cast<int>(((draw >> 11) * static_cast<std::uint64_t>(n)) >> 53);
}

} // namespace

int fixedConstantOf(std::string_view text) {
    const std::optional<double> value = parseLimit(text);
    if (!value)
        return 0;
    const double whole = roundHalfEven(*value);
    return whole >= -32768 && whole <= 32767 ? static_cast<int>(whole) : 0;
}

void makeCandidate(const CandidateShape& shape, std::uint64_t seed, std::uint64_t k, Candidate& out) {
    const int count = std::clamp(shape.operandCount, kMinOperandCount, kMaxOperandCount);
    // Draw j of candidate k is a hash of (seed, k, j): any thread makes any candidate alone.
    const std::uint64_t key = mix(seed + kGolden * (k + 1));
    out.operands.resize(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        out.operands[static_cast<std::size_t>(j)] =
            static_cast<std::uint8_t>(scaled(mix(key + kGolden * static_cast<std::uint64_t>(j + 1)), kAttributeCount));
    out.constant = shape.fixedConstant
                       ? *shape.fixedConstant
                       : scaled(mix(key + kGolden * static_cast<std::uint64_t>(count + 1)), kRandomConstants);
}

Candidate makeCandidate(const CandidateShape& shape, std::uint64_t seed, std::uint64_t k) {
    Candidate candidate;
    makeCandidate(shape, seed, k, candidate);
    return candidate;
}

std::uint64_t positionSeed(std::uint64_t seed, int position) {
    return mix(seed ^ mix(static_cast<std::uint64_t>(position) * kGolden));
}

std::string codeText(const Candidate& candidate) {
    std::string text;
    text.reserve(candidate.operands.size() * 4 + 8);
    for (std::uint8_t operand : candidate.operands)
        text.append(attributes()[operand].code).push_back('+');
    return text + std::to_string(candidate.constant);
}

std::string chineseText(const Candidate& candidate, int position, bool kill, TextForm form) {
    std::string text;
    if (form == TextForm::Prefix)
        text.append("[").append(positionOrdinal(position)).append(senseWord(kill)).append("]");
    for (std::uint8_t operand : candidate.operands)
        text.append(attributes()[operand].name).push_back('+');
    text += std::to_string(candidate.constant);
    if (form == TextForm::Suffix)
        text.append("=下期").append(senseWord(kill)).append(positionOrdinal(position));
    return text;
}

} // namespace kestrel

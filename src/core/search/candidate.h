#pragma once
// A candidate formula of the search: a sum of attributes plus a whole constant, its two texts,
// and the counter-based generator that makes candidate k of a seeded run from (seed, k) alone,
// so that any thread can make any candidate and a seeded run is the same on any thread count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// "[第一杀]A+B" (prefix) or "A+B=下期杀第一" (suffix).
enum class TextForm { Prefix, Suffix };

struct CandidateShape {
    int operandCount = 8;             // 2..24
    std::optional<int> fixedConstant; // "指定": this constant; nothing: "随机", 0..14 per candidate
};

struct Candidate {
    std::vector<std::uint8_t> operands; // attribute indices 0..87, repeats allowed
    int constant = 0;
};

// The constant of the "指定" field: a numeric text rounded to the nearest whole number (halves
// to even); non-numeric text or a value outside a 16-bit integer gives 0.
int fixedConstantOf(std::string_view text);

// Candidate k of the run keyed by seed: every operand uniform over the 88 attributes, the
// constant fixed or uniform over 0..14.
Candidate makeCandidate(const CandidateShape& shape, std::uint64_t seed, std::uint64_t k);
// The same into out, reusing its storage: the search's inner loop allocates nothing.
void makeCandidate(const CandidateShape& shape, std::uint64_t seed, std::uint64_t k, Candidate& out);

// The seed of position p's candidates in a run over several positions keyed by seed.
std::uint64_t positionSeed(std::uint64_t seed, int position);

// "L1A+L2B+L5C+3"
std::string codeText(const Candidate& candidate);
// "[第一杀]第一码+…+3" or "第一码+…+3=下期杀第一"
std::string chineseText(const Candidate& candidate, int position, bool kill, TextForm form);

} // namespace kestrel

#pragma once
// The attribute list: the 88 derived columns of a draw, numbered 1..88. This one table is the
// single source for the column codes of Lishi, their display names, their reference labels and
// the vocabulary of the formula notation.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr int kAttributeCount = 88;
inline constexpr int kPositionCount = 5;
inline constexpr int kLetterCount = 18; // A .. R

struct Attribute {
    int number = 0;             // 1..88; entry i has slot ((i-1) mod 5)+1 and letter ((i-1) div 5) from 'A'
    std::string code;           // column code in Lishi, e.g. "L1A", "L2L"
    std::string name;           // display name: "第一码" for per-position, "和数" for whole-draw
    std::string attributeName;  // notation name without ordinal: "码", "和数"
    std::string referenceLabel; // label in the parameter reference window
    int slot = 0;               // digit in the code: the position for per-position attributes
    char letter = 'A';
    bool perPosition = true; // false for the whole-draw letters K, L, M, N, O, R
    bool wide = false;       // 32-bit column (the 2-power letter I); every other fits 16 bits
};

// Per-position attribute letter with its notation name and reference label, in letter order.
struct PositionLetter {
    char letter;
    std::string_view name;
    std::string_view referenceLabel;
};

const std::array<PositionLetter, 12>& positionLetters();

// The 88 entries in attribute-list order (index 0 is entry 1).
const std::array<Attribute, kAttributeCount>& attributes();

// Index 0..87 of a column code, matched case-insensitively ("l1a" finds L1A).
std::optional<int> attributeIndex(std::string_view code);

// Index 0..87 for slot 1..5 and letter 'A'..'R' (no check that the pair exists).
constexpr int attributeIndexOf(int slot, char letter) {
    return (letter - 'A') * kPositionCount + (slot - 1);
}

// "第一" .. "第五" for position 1..5.
std::string_view positionOrdinal(int position);

} // namespace kestrel

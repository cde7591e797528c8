#include "core/formula/notation.h"

#include "core/game/attributes.h"
#include "core/text/utf8_text.h"

#include <array>
#include <utility>
#include <vector>

namespace kestrel {
namespace {

constexpr std::u32string_view kNextPeriod = U"下期";
constexpr char32_t kKillSign = U'杀';
constexpr std::u32string_view kSenseSigns = U"杀生"; // kill, keep
constexpr char32_t kOrdinalSign = U'第';
constexpr char32_t kClosingBracket = U']';
constexpr std::string_view kRunNote = "连准";

// Whole-draw names in translation order: 和数个位 must come before 和数, its prefix.
constexpr std::array<std::string_view, 28> kWholeDrawOrder = {
    "L1K", "L2K", "L3K", "L4K", "L5K", "L1O", "L2O", "L3O", "L4O", "L5O", "L2L", "L1L", "L3L", "L4L",
    "L5L", "L1M", "L2M", "L3M", "L4M", "L5M", "L1N", "L2N", "L3N", "L4N", "L5N", "L1R", "L2R", "L3R",
};

using Replacement = std::pair<std::string, std::string>;

std::vector<Replacement> buildTranslationTable() {
    std::vector<Replacement> table;
    for (int p = 1; p <= kPositionCount; ++p)
        table.emplace_back(std::string(positionOrdinal(p)), "L" + std::to_string(p));
    for (const PositionLetter& letter : positionLetters())
        table.emplace_back(std::string(letter.name), std::string(1, letter.letter));
    for (std::string_view code : kWholeDrawOrder) {
        const Attribute& a = attributes()[static_cast<std::size_t>(*attributeIndex(code))];
        table.emplace_back(a.attributeName, a.code);
    }
    return table;
}

const std::vector<Replacement>& translationTable() {
    static const std::vector<Replacement> table = buildTranslationTable();
    return table;
}

// Every occurrence of name, left to right. No code contains a name, so a replacement never
// creates a new occurrence and one pass equals searching again from the start.
void replaceAll(std::string& text, const std::string& name, const std::string& code) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + code.size()))
        text.replace(at, name.size(), code);
}

// Characters [first, first + count) of text, 0-based, clipped to its end.
std::u32string_view characters(std::u32string_view text, std::size_t first, std::size_t count) {
    if (first >= text.size())
        return {};
    return text.substr(first, count);
}

std::optional<FormulaLine> splitSuffixForm(std::u32string_view line, std::size_t at) {
    if (at == 0)
        return std::nullopt;
    // 0-based: the separator is at - 1, the sense at + 2, the ordinal at + 3 or one later.
    FormulaLine parts;
    parts.expression = encodeUtf8(trimBlanks(line.substr(0, at - 1)));
    parts.kill = at + 2 < line.size() && line[at + 2] == kKillSign;
    const std::size_t ordinalAt = at + 3 < line.size() && line[at + 3] == kOrdinalSign ? at + 3 : at + 4;
    parts.ordinal = encodeUtf8(characters(line, ordinalAt, 2));
    return parts;
}

std::optional<FormulaLine> splitBracketForm(std::u32string_view line, LineSource source) {
    // The closing bracket is looked for at three columns; without it the bracket is assumed to
    // be one character longer than the last of them.
    const std::size_t first = source == LineSource::TypedEntry ? 5 : 4;
    std::size_t bracketLength = first + 3;
    for (std::size_t column = first; column < first + 3; ++column) {
        if (column <= line.size() && line[column - 1] == kClosingBracket) {
            bracketLength = column;
            break;
        }
    }
    if (line.size() < bracketLength)
        return std::nullopt;
    FormulaLine parts;
    parts.suffixForm = false;
    parts.expression = encodeUtf8(trimBlanks(line.substr(bracketLength)));
    parts.ordinal = encodeUtf8(characters(line, 1, 2));
    // The bracket's own 杀 or 生 (the first of them) is the line's sense, so that "[第一生]A+B"
    // stays a keep formula whatever sense is current; a bracket with neither writes none.
    const std::u32string_view bracket = line.substr(0, bracketLength);
    if (const std::size_t sign = bracket.find_first_of(kSenseSigns); sign != bracket.npos)
        parts.kill = bracket[sign] == kKillSign;
    return parts;
}

} // namespace

std::optional<FormulaLine> splitFormulaLine(std::string_view line, LineSource source) {
    if (source == LineSource::Import)
        line = line.substr(0, line.find(kRunNote));
    const std::u32string text = trimBlanks(decodeUtf8(line));
    const std::size_t at = text.find(kNextPeriod);
    std::optional<FormulaLine> parts =
        at == std::u32string::npos ? splitBracketForm(text, source) : splitSuffixForm(text, at);
    if (parts)
        parts->chinese = encodeUtf8(text);
    return parts;
}

std::string translateExpression(std::string_view chinese) {
    std::string text(chinese);
    for (const auto& [name, code] : translationTable())
        replaceAll(text, name, code);
    return trimBlanks(text);
}

bool passesCharacterCheck(std::string_view stored) {
    for (char ch : stored) {
        const auto c = static_cast<unsigned char>(ch);
        const bool valid = c == 32 || (c >= 40 && c <= 43) || c == 45 || c == 47 || (c >= 48 && c <= 57) ||
                           (c >= 65 && c <= 91) || (c >= 96 && c <= 123);
        if (!valid)
            return false;
    }
    return true;
}

std::optional<int> ordinalPosition(std::string_view ordinal) {
    for (int p = 1; p <= kPositionCount; ++p)
        if (ordinal == positionOrdinal(p))
            return p;
    return std::nullopt;
}

} // namespace kestrel

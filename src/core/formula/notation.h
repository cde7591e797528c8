#pragma once
// The text forms of a formula line and the translation of its Chinese expression into the
// stored form over Lishi column codes.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// Where a line comes from decides how its bracket form "[第一杀]expression" is read: typed
// entry looks for the closing bracket from character 5, the file import from character 4.
enum class LineSource { TypedEntry, Import };

// A formula line taken apart. The expression is still in Chinese.
struct FormulaLine {
    std::string chinese;    // the whole line as stored in chinese (trimmed)
    std::string expression; // the expression part, trimmed, untranslated
    // The sense written in the line: after "下期" in suffix form, the bracket's 杀 or 生 in
    // bracket form; none for a bracket with neither.
    std::optional<bool> kill;
    std::string ordinal; // the two characters read as the position ordinal ("第一")
    bool suffixForm = true;
};

// The message shown when a typed line cannot be taken apart.
inline constexpr const char* kUnreadableFormulaMessage = "公式文本文件中含有无法识别公式，无法添加到软件";
inline constexpr const char* kUnreadableFormulaTitle = "无法识别公式";

// Takes a line apart in suffix form ("A+B=下期杀第一") or bracket form ("[第一杀]A+B"). For the
// import, a "连准" note and everything after it is dropped first. Nothing when the line cannot
// be taken apart: "下期" at its very start, or a bracket-form line shorter than its bracket.
std::optional<FormulaLine> splitFormulaLine(std::string_view line, LineSource source);

// Replaces every Chinese attribute and ordinal name by its code, in the fixed order that makes
// ordinals combine with the per-position names (第一码 -> L1A), and trims the result. Unknown
// text stays as it is.
std::string translateExpression(std::string_view chinese);

// True when every character belongs to the set a stored form may use: space ( ) * + - / digits
// A-Z [ ` a-z {. Any non-ASCII character fails.
bool passesCharacterCheck(std::string_view stored);

// 1..5 for "第一" .. "第五", nothing for any other text.
std::optional<int> ordinalPosition(std::string_view ordinal);

} // namespace kestrel

#pragma once
// One row of a formula table Gongshi1..Gongshi5.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The statistics stored in a formula row: correct rate and the four runs.
struct FormulaScore {
    float rate = 0;
    int longestWrong = 0; // intGsErrCon, 最大连错
    int longestRight = 0; // intGsTrueCon, 最大连对
    int lastWrong = 0;    // intGsErrLst, 最后连错
    int lastRight = 0;    // intGsTrueLst, 最后连对
    bool operator==(const FormulaScore&) const = default;
};

// The five statistics as every window and message names them, in FormulaScore's order.
inline constexpr std::array<const char*, 5> kScoreNames = {"正确率", "最大连错", "最大连对", "最后连错", "最后连对"};

struct FormulaRecord {
    std::int64_t rowId = 0;            // SQLite rowid: identifies the row while idx is renumbered
    std::optional<int> idx;            // Null for rows appended by the import until renumbered
    std::string code;                  // stored form over Lishi column codes
    std::string chinese;               // the line as typed or read
    bool kill = true;                  // bolKill: 杀 (true) or 生 (false)
    std::optional<FormulaScore> score; // Null until the first evaluation stores it
};

// The sense as the lists show it: 杀 for a kill formula, 生 for a keep formula.
inline std::string_view senseWord(bool kill) {
    return kill ? "杀" : "生";
}

} // namespace kestrel

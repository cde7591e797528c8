#pragma once
// The error values of a prediction: per position, the numbers 1..15 ranked by how many counted
// formulas strike them (ties by the number), the numbers kept within the quota (a number kept at
// an earlier position is passed over, greyed, while the quota is not reached), and a summary of
// how many numbers share each error value.

#include "core/analysis/prediction.h"

#include <string>
#include <vector>

namespace kestrel {

inline constexpr const char* kKeepText = "保留";
inline constexpr const char* kStrikeText = "滤杀";

struct RankedNumber {
    int number = 0;
    int total = 0;                            // 杀留Err值
    int kill = 0;                             // 杀码Err值
    int keep = 0;                             // 留码Err值
    bool kept = false;                        // marked to keep at this position
    bool greyed = false;                      // passed over: kept at an earlier position
    bool struck() const { return total > 0; } // 滤杀; 保留 otherwise
};

struct ErrorValueCount {
    int errorValue = 0;  // 杀次数
    int count = 0;       // 个数
    std::string numbers; // 项目: the numbers, blank-separated, in rank order
};

struct ErrorValueTab {
    int position = 0;
    std::vector<RankedNumber> ranked;    // ascending error value, ties by ascending number
    std::vector<ErrorValueCount> counts; // one per error value some number has, ascending
};

struct ErrorValues {
    std::vector<ErrorValueTab> tabs; // positions 1..upto
    std::string summary;             // 计算结果: the first kept number of each position and a blank
    int quota = 1;
};

ErrorValues analyseErrorValues(const Prediction& prediction);

// The numbers of a tab ordered by column 1..4 (号码, 杀留Err值, 杀码Err值, 留码Err值), ties by
// ascending number, descending when asked; the marks stay as the analysis set them.
std::vector<RankedNumber> sortedBy(const ErrorValueTab& tab, int column, bool descending);

} // namespace kestrel

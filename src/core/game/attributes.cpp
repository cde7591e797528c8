/*
 * Builds the 88-entry attribute table once, on first use, from two name tables: the twelve
 * per-position letters, each repeated over slots 1 to 5, and the whole-draw entries listed by full
 * code. Entry i takes slot i mod 5 + 1 and letter 'A' + i div 5, so the letters run in blocks of
 * five. attributeIndex maps a typed code back to that index with the same arithmetic and rejects
 * codes that fall past the last entry.
 */
#include "core/game/attributes.h"

#include <algorithm>

namespace kestrel {
namespace {

struct WholeDrawName {
    std::string_view code;
    std::string_view name;
    std::string_view referenceLabel;
};

// Together with the 60 per-position entries, these 28 make up the 88. Letter R has only slots 1 to
// 3, so the table ends at L3R.
constexpr std::array<WholeDrawName, 28> kWholeDraw = {{
    {"L1K", "连顺号", "连顺号"},     {"L2K", "逆顺号", "逆顺号"},     {"L3K", "连跳号", "连跳号"},
    {"L4K", "逆跳号", "逆跳号"},     {"L5K", "前期号", "前期号"},     {"L1L", "和数", "和数"},
    {"L2L", "和数个位", "和数个位"}, {"L3L", "大数个", "大数个"},     {"L4L", "小数个", "小数个"},
    {"L5L", "大数和", "大数和"},     {"L1M", "小数和", "小数和"},     {"L2M", "偶数个", "偶数个"},
    {"L3M", "奇数个", "奇数个"},     {"L4M", "偶数和", "偶数和"},     {"L5M", "奇数和", "奇数和"},
    {"L1N", "合数个", "合数个"},     {"L2N", "质数个", "质数个"},     {"L3N", "合数和", "合数合"},
    {"L4N", "质数和", "质数合"},     {"L5N", "重上期个", "重上期个"}, {"L1O", "上期号", "上期号"},
    {"L2O", "本期号", "本期号"},     {"L3O", "日期", "日期"},         {"L4O", "月份", "月份"},
    {"L5O", "年份", "年份"},         {"L1R", "最大振幅", "最大振幅"}, {"L2R", "总跨度", "总跨度"},
    {"L3R", "同上期个", "同上期个"},
}};

constexpr std::array<std::string_view, kPositionCount> kOrdinals = {"第一", "第二", "第三", "第四", "第五"};

// Every index 0..87 lands either on a letter of positionLetters or on a code in kWholeDraw
// (letters K, L, M, N, O and R), so one of the two searches below finds an entry. Example: i = 52
// gives slot 3 and letter 'K', so its code "L3K" is looked up in kWholeDraw.
std::array<Attribute, kAttributeCount> buildAttributes() {
    std::array<Attribute, kAttributeCount> list{};
    for (int i = 0; i < kAttributeCount; ++i) {
        Attribute& a = list[i];
        a.number = i + 1;
        a.slot = i % kPositionCount + 1;
        a.letter = static_cast<char>('A' + i / kPositionCount);
        a.code = "L" + std::to_string(a.slot) + a.letter;
        a.wide = a.letter == 'I';
        const auto& letters = positionLetters();
        auto perPosition =
            std::find_if(letters.begin(), letters.end(), [&](const PositionLetter& p) { return p.letter == a.letter; });
        if (perPosition != letters.end()) {
            a.perPosition = true;
            a.attributeName = perPosition->name;
            a.name = std::string(kOrdinals[a.slot - 1]) + a.attributeName;
            a.referenceLabel = perPosition->referenceLabel;
        } else {
            auto whole = std::find_if(kWholeDraw.begin(), kWholeDraw.end(),
                                      [&](const WholeDrawName& w) { return w.code == a.code; });
            a.perPosition = false;
            a.attributeName = whole->name;
            a.name = whole->name;
            a.referenceLabel = whole->referenceLabel;
        }
    }
    return list;
}

} // namespace

const std::array<PositionLetter, 12>& positionLetters() {
    static constexpr std::array<PositionLetter, 12> kLetters = {{
        {'A', "码", "号码"},
        {'B', "大小", "大小"},
        {'C', "单双", "单双"},
        {'D', "5余", "除5余数"},
        {'E', "3余", "除3余数"},
        {'F', "6段", "五段段数(2个数为1段)"},
        {'G', "平方", "平方"},
        {'H', "互补数", "互补数"},
        {'I', "2指数方", "2指数方"},
        {'J', "立方", "立方"},
        {'P', "邻号和", "邻号和"},
        {'Q', "邻号差", "邻号差"},
    }};
    return kLetters;
}

const std::array<Attribute, kAttributeCount>& attributes() {
    // The function-local static is initialised once, on the first call, and that initialisation is
    // thread-safe; every later call returns the same array.
    static const std::array<Attribute, kAttributeCount> list = buildAttributes();
    return list;
}

std::optional<int> attributeIndex(std::string_view code) {
    // Example: "l3b" gives 1 × 5 + 2 = 7. "l4r" passes every character test, but its index 17 × 5
    // + 3 = 88 lies past the table, so nothing is returned.
    if (code.size() != 3 || (code[0] != 'L' && code[0] != 'l') || code[1] < '1' || code[1] > '5')
        return std::nullopt;
    // ASCII upper case without the C library's locale lookup: compiling a formula meets a code for
    // every column it names.
    const char letter = code[2] >= 'a' && code[2] <= 'z' ? static_cast<char>(code[2] - 'a' + 'A') : code[2];
    if (letter < 'A' || letter > 'R')
        return std::nullopt;
    int index = attributeIndexOf(code[1] - '0', letter);
    if (index >= kAttributeCount)
        return std::nullopt;
    return index;
}

std::string_view positionOrdinal(int position) {
    // at() throws std::out_of_range for a position outside 1..5.
    return kOrdinals.at(position - 1);
}

} // namespace kestrel

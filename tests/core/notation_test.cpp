#include "core/formula/notation.h"
#include "core/text/utf8_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kestrel {
namespace {

constexpr auto kTyped = LineSource::TypedEntry;
constexpr auto kImport = LineSource::Import;

struct LineCase {
    LineSource source;
    const char* line;
    const char* code;
    std::optional<bool> kill;
    const char* ordinal;
    bool valid; // the character check of the stored form
};

TEST(Notation, LinesTakenApartTranslatedAndChecked) {
    const LineCase cases[] = {
        {kTyped, "第一码+第二大小=下期杀第一", "L1A+L2B", true, "第一", true},
        {kTyped, "第一码+第二大小=下期生第一", "L1A+L2B", false, "第一", true},
        {kTyped, "第一码+第二大小=下期X第三", "L1A+L2B", false, "第三", true},
        {kTyped, "和数个位+和数=下期杀第二", "L2L+L1L", true, "第二", true},
        {kTyped, "第三邻号差*2=下期杀第五", "L3Q*2", true, "第五", true},
        {kTyped, "第一和数=下期杀第一", "L1L1L", true, "第一", true},
        {kTyped, "第一尾数=下期杀第一", "L1尾数", true, "第一", false},
        {kTyped, "L1A*1.5=下期杀第一", "L1A*1.5", true, "第一", false},
        {kTyped, "L1A^2=下期杀第一", "L1A^2", true, "第一", false},
        {kTyped, "L1A\\2=下期杀第一", "L1A\\2", true, "第一", false},
        {kTyped, "L1A＋L2A=下期杀第一", "L1A＋L2A", true, "第一", false},
        {kTyped, "L1A MOD 3=下期杀第一", "L1A MOD 3", true, "第一", true},
        {kTyped, "[L1A]+(L2B)=下期杀第一", "[L1A]+(L2B)", true, "第一", false}, // "]" is not in the set
        // Every name of the vocabulary once, in an order that needs the fixed translation order.
        {kTyped,
         "第五2指数方+第四立方-第二6段*连顺号+逆顺号+连跳号+逆跳号+前期号+上期号+本期号+日期+月份+年份=下期杀第一",
         "L5I+L4J-L2F*L1K+L2K+L3K+L4K+L5K+L1O+L2O+L3O+L4O+L5O", true, "第一", true},
        {kTyped, "大数个+小数个+大数和+小数和+偶数个+奇数个+偶数和+奇数和=下期杀第一",
         "L3L+L4L+L5L+L1M+L2M+L3M+L4M+L5M", true, "第一", true},
        {kTyped, "合数个+质数个+合数和+质数和+重上期个+最大振幅+总跨度+同上期个=下期杀第一",
         "L1N+L2N+L3N+L4N+L5N+L1R+L2R+L3R", true, "第一", true},
        {kTyped, "第一5余+第二3余+第三平方+第四互补数+第五邻号和+第一单双=下期杀第一", "L1D+L2E+L3G+L4H+L5P+L1C", true,
         "第一", true},
        // One extra character between the sense and the ordinal; anything after the ordinal ignored.
        {kTyped, "第一码=下期杀:第二类公式", "L1A", true, "第二", true},
        // Replace-all: every occurrence of a name, and trimming of the line and the expression.
        {kTyped, "  第一码 + 第一码 *第一码 =下期杀第四  ", "L1A + L1A *L1A", true, "第四", true},
        // Bracket form: typed entry finds "]" at character 5, 6 or 7, else takes 8 characters.
        // The bracket's 杀 or 生 is the sense; a bracket with neither has none.
        {kTyped, "[第一杀]第一码+第二大小", "L1A+L2B", true, "第一", true},
        {kTyped, "[第二杀类]第一码", "L1A", true, "第二", true},
        {kTyped, "[第一杀类别]第一码", "L1A", true, "第一", true},
        {kTyped, "[第一杀类别码]L1A", "L1A", true, "第一", true},
        {kTyped, "[第一生]第一码+第二大小", "L1A+L2B", false, "第一", true},
        {kTyped, "[第三类]第一码", "L1A", std::nullopt, "第三", true},
        // The import looks at characters 4, 5 and 6 and otherwise takes 7.
        {kImport, "[第一杀]第一码+第二大小", "L1A+L2B", true, "第一", true},
        {kImport, "[一杀]第一码", "L1A", true, "一杀", true},
        {kImport, "[第一杀类别]第一码", "L1A", true, "第一", true},
        {kImport, "[第一杀类别码]第一码", "]L1A", true, "第一", false},
        {kImport, "[第二生]第一码", "L1A", false, "第二", true},
        {kImport, "[第二类]第一码", "L1A", std::nullopt, "第二", true},
        // Only the bracket is read for the sense, not the expression after it.
        {kImport, "[第二]第一码+生", "L1A+生", std::nullopt, "第二", false},
        // The import drops a run note and the blanks before it.
        {kImport, "第一码+第二码=下期杀第一　　连准：3期", "L1A+L2A", true, "第一", true},
    };
    for (const LineCase& c : cases) {
        const auto parts = splitFormulaLine(c.line, c.source);
        ASSERT_TRUE(parts) << c.line;
        const std::string stored = translateExpression(parts->expression);
        EXPECT_EQ(stored, c.code) << c.line;
        EXPECT_EQ(parts->kill, c.kill) << c.line;
        EXPECT_EQ(parts->ordinal, c.ordinal) << c.line;
        EXPECT_EQ(parts->suffixForm, std::string_view(c.line).find("下期") != std::string_view::npos) << c.line;
        EXPECT_EQ(passesCharacterCheck(stored), c.valid) << c.line;
    }
}

TEST(Notation, ChineseFormIsTheTrimmedLineWithoutRunNote) {
    EXPECT_EQ(splitFormulaLine("  第一码=下期杀第一 ", kTyped)->chinese, "第一码=下期杀第一");
    EXPECT_EQ(splitFormulaLine("第一码+第二码=下期杀第一　　连准：3期", kImport)->chinese, "第一码+第二码=下期杀第一");
    // Typed entry keeps a run note as part of the line.
    EXPECT_EQ(splitFormulaLine("第一码=下期杀第一 连准：3期", kTyped)->chinese, "第一码=下期杀第一 连准：3期");
}

TEST(Notation, LinesThatCannotBeTakenApart) {
    const std::pair<LineSource, const char*> cases[] = {
        {kTyped, "下期杀第一"},   {kImport, "  下期杀第一"}, {kTyped, "[第一杀"},
        {kTyped, "[一杀]第一码"}, {kImport, "[第一"},        {kTyped, ""},
    };
    for (const auto& [source, line] : cases)
        EXPECT_FALSE(splitFormulaLine(line, source)) << line;
}

TEST(Notation, SuffixFormWithShortTail) {
    // Sense and ordinal missing at the end of the line: keep, and an empty ordinal.
    const auto parts = splitFormulaLine("第一码=下期", kTyped);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->expression, "第一码");
    EXPECT_EQ(parts->kill, false);
    EXPECT_EQ(parts->ordinal, "");
    // A separator right at the start leaves an empty expression.
    EXPECT_EQ(splitFormulaLine("=下期杀第一", kTyped)->expression, "");
}

TEST(Notation, CharacterCheckCoversExactlyTheListedAsciiSet) {
    std::string valid;
    for (int c = 1; c < 128; ++c) {
        const std::string one(1, static_cast<char>(c));
        if (passesCharacterCheck(one))
            valid += one;
    }
    EXPECT_EQ(valid, " ()*+-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ[`abcdefghijklmnopqrstuvwxyz{");
    EXPECT_FALSE(passesCharacterCheck("L1A　"));
    EXPECT_TRUE(passesCharacterCheck(""));
}

TEST(Notation, OrdinalPositions) {
    EXPECT_EQ(ordinalPosition("第一"), 1);
    EXPECT_EQ(ordinalPosition("第五"), 5);
    EXPECT_FALSE(ordinalPosition("第六"));
    EXPECT_FALSE(ordinalPosition("一杀"));
}

} // namespace
} // namespace kestrel

namespace kestrel {
namespace {

TEST(Utf8Text, ValidityAndDecodingAgree) {
    struct Case {
        std::string_view bytes;
        bool valid;
        std::size_t characters;
    };
    const Case cases[] = {
        {"第一码+1", true, 5},
        {"", true, 0},
        {"\xE7\xAC", false, 2},     // truncated at the end
        {"\xC0\xAF", false, 2},     // overlong "/"
        {"\xED\xA0\x80", false, 3}, // a surrogate
        {"a\xFF"
         "b",
         false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
        const std::u32string decoded = decodeUtf8(c.bytes);
        EXPECT_EQ(decoded.size(), c.characters) << c.bytes;
        EXPECT_EQ(decoded.find(U'\uFFFD') == std::u32string::npos, c.valid) << c.bytes;
    }
}

} // namespace
} // namespace kestrel

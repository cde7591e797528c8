/*
 * Tests the search's candidate formulas. makeCandidate builds one from a shape (an operand count
 * and an optional fixed constant), a seed and a candidate number. codeText writes it as attribute
 * codes joined by '+', with the constant last. chineseText writes it in prefix or suffix form, and
 * splitFormulaLine plus translateExpression must read that back as the same code text.
 * fixedConstantOf parses the fixed-constant field.
 */
#include "core/formula/notation.h"
#include "core/search/candidate.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace kestrel {
namespace {

TEST(Candidate, TwoOperandsAndTheFixedConstantZero) {
    // With shape {2, 0}, every candidate has two operands of the L<1-5><A-R> form and ends in the
    // fixed constant 0.
    const std::regex shape("L[1-5][A-R]\\+L[1-5][A-R]\\+0");
    for (std::uint64_t k = 0; k < 200; ++k) {
        const Candidate c = makeCandidate({2, 0}, 11, k);
        EXPECT_TRUE(std::regex_match(codeText(c), shape)) << codeText(c);
    }
}

TEST(Candidate, TheFixedConstantField) {
    const struct {
        const char* text;
        int constant;
    } cases[] = {
        {"0", 0},         {"7", 7},           {" 12 ", 12}, {"-40", -40}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2},
        {"32767", 32767}, {"-32768", -32768}, {"32768", 0}, {"1e6", 0},   {"abc", 0}, {"", 0},    {"7x", 0},
    };
    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. Values past the 16-bit
    // signed range, and the other malformed texts, give 0.
    for (const auto& c : cases)
        EXPECT_EQ(fixedConstantOf(c.text), c.constant) << '"' << c.text << '"';
}

TEST(Candidate, RandomOperandsAndConstantsStayInTheirRanges) {
    std::set<int> operands;
    std::set<int> constants;
    for (std::uint64_t k = 0; k < 20000; ++k) {
        // With 8 operands and no fixed constant, 20000 candidates reach every operand index 0..87
        // and every random constant 0..14.
        const Candidate c = makeCandidate({8, std::nullopt}, 5, k);
        ASSERT_EQ(c.operands.size(), 8u);
        operands.insert(c.operands.begin(), c.operands.end());
        constants.insert(c.constant);
    }
    EXPECT_EQ(operands.size(), 88u);
    EXPECT_EQ(*operands.rbegin(), 87);
    EXPECT_EQ(constants.size(), 15u) << "0..14, never 15";
    EXPECT_EQ(*constants.begin(), 0);
    EXPECT_EQ(*constants.rbegin(), 14);
}

TEST(Candidate, EachCandidateDependsOnlyOnItsSeedAndNumber) {
    const CandidateShape shape{6, std::nullopt};
    // A candidate of a different shape is passed as `reused`. The overload writing into it must
    // give the same text as a fresh build.
    Candidate reused = makeCandidate({24, 3}, 1, 1);
    makeCandidate(shape, 42, 1000, reused);
    EXPECT_EQ(codeText(reused), codeText(makeCandidate(shape, 42, 1000)));
    EXPECT_NE(codeText(makeCandidate(shape, 42, 1000)), codeText(makeCandidate(shape, 42, 1001)));
    EXPECT_NE(codeText(makeCandidate(shape, 42, 1000)), codeText(makeCandidate(shape, 43, 1000)));
    // Seeds also differ by position, not only by the base seed.
    EXPECT_NE(positionSeed(42, 1), positionSeed(42, 2));
}

TEST(Candidate, ChineseTextInBothForms) {
    // Index i is written as L, then digit i%5+1, then letter 'A'+i/5. E.g. 6 gives L2B and 87
    // gives L3R.
    const Candidate c{{0, 6, 87}, 3}; // L1A, L2B, L3R
    EXPECT_EQ(codeText(c), "L1A+L2B+L3R+3");
    // The second argument is the position and the bool picks kill or keep wording. Prefix form
    // puts both in brackets before the expression; suffix form puts them after '='.
    EXPECT_EQ(chineseText(c, 1, true, TextForm::Prefix), "[第一杀]第一码+第二大小+同上期个+3");
    EXPECT_EQ(chineseText(c, 5, false, TextForm::Prefix), "[第五生]第一码+第二大小+同上期个+3");
    EXPECT_EQ(chineseText(c, 2, false, TextForm::Suffix), "第一码+第二大小+同上期个+3=下期生第二");
    EXPECT_EQ(chineseText(c, 4, true, TextForm::Suffix), "第一码+第二大小+同上期个+3=下期杀第四");
}

// The Chinese text must read back as the code text, or a formula added from the search would
// evaluate as something else.
TEST(Candidate, EveryAttributeNameTranslatesBackToItsCode) {
    Candidate all;
    // Each of the 88 indexes is used twice in one candidate, written in suffix form and read back.
    for (int i = 1; i <= 88; ++i) {
        const std::string code =
            std::string("L") + static_cast<char>('0' + (i - 1) % 5 + 1) + static_cast<char>('A' + (i - 1) / 5);
        const Candidate single{{static_cast<std::uint8_t>(i - 1), static_cast<std::uint8_t>(i - 1)}, 5};
        EXPECT_EQ(codeText(single), code + "+" + code + "+5");
        const auto line = splitFormulaLine(chineseText(single, 1, true, TextForm::Suffix), LineSource::Import);
        ASSERT_TRUE(line) << code;
        EXPECT_EQ(translateExpression(line->expression), codeText(single)) << line->expression;
        all.operands.push_back(static_cast<std::uint8_t>(i - 1));
    }
    all.constant = 14;
    // One candidate holding all 88 operands must also round-trip in both forms and keep its
    // position's ordinal.
    for (const TextForm form : {TextForm::Prefix, TextForm::Suffix}) {
        const auto line = splitFormulaLine(chineseText(all, 3, false, form), LineSource::Import);
        ASSERT_TRUE(line);
        EXPECT_EQ(translateExpression(line->expression), codeText(all));
        EXPECT_EQ(line->ordinal, "第三");
    }
}

} // namespace
} // namespace kestrel

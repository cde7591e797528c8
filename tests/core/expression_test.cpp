/*
 * Checks that compileExpression turns formula text into a postfix node program with the expected
 * precedence and associativity, that failures carry a one-based character position and an exact
 * reason, and that hostile input ends in an error result rather than a crash. The infix helper
 * replays the nodes on a string stack, so each structure case compares against one parenthesised
 * string. It also checks the token offsets, column numbers and values from tokenizeExpression, and
 * the columnSum and maxDepth views of a program.
 */
#include "core/formula/expression.h"

#include <gtest/gtest.h>
#include <string>

namespace kestrel {
namespace {

// The program written back as fully parenthesised infix, to check structure and precedence.
std::string infix(const Program& program) {
    std::vector<std::string> stack;
    // The default branch indexes this table by the OpCode value, so its order must follow the
    // enum's numeric values for the binary operators.
    static const char* const kSymbols[] = {"", "", "-", "+", "-", "*", "/", " MOD "};
    for (const Node& n : program.nodes()) {
        switch (n.op) {
        case OpCode::Constant: {
            std::string text = std::to_string(n.value);
            // to_string prints six decimals: 1.5 becomes "1.500000" and then "1.5", while 3
            // becomes "3.000000", then "3." and finally "3".
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
            stack.push_back(text);
            break;
        }
        case OpCode::Column:
            stack.push_back("c" + std::to_string(n.column));
            break;
        case OpCode::Negate:
            stack.back() = "(-" + stack.back() + ")";
            break;
        default: {
            // The right operand was pushed last, so it is popped first and joined onto the left
            // one beneath it.
            const std::string right = stack.back();
            stack.pop_back();
            stack.back() = "(" + stack.back() + kSymbols[static_cast<int>(n.op)] + right + ")";
        }
        }
    }
    // A well-formed program leaves exactly one string on the stack.
    return stack.size() == 1 ? stack.back() : "<unbalanced>";
}

// Times, slash and MOD share one level above plus and minus, and each level groups left to right.
// Two minus signs cancel, a minus on a constant folds into it, and names ignore case and may be
// bracketed.
TEST(Expression, StructureAndPrecedence) {
    // c0 = L1A, c1 = L2A, c5 = L1B, c55 = L1L.
    const std::pair<const char*, const char*> cases[] = {
        {"L1A+L2A*L1B", "(c0+(c1*c5))"},
        {"L1A*L2A MOD L1B+3", "(((c0*c1) MOD c5)+3)"},
        {"L1A MOD L2A*L1B", "(c0 MOD (c1*c5))"},
        {"L1A-L2A-L1B", "((c0-c1)-c5)"},
        {"L1A/L2A/L1B", "((c0/c1)/c5)"},
        {"L1A MOD 7 MOD 3", "((c0 MOD 7) MOD 3)"},
        {"-L1A*L2A", "((-c0)*c1)"},
        {"- -L1A", "c0"},
        {"--+-L1A", "(-c0)"},
        {"2*-3", "(2*-3)"},
        {"-(2)", "-2"},
        {"-(L1A+2)", "(-(c0+2))"},
        {"l1a + [L2a] mod 4", "(c0+(c1 MOD 4))"},
        {"  ( ( L1L ) )  ", "c55"},
        {"1.5+.25+3.", "((1.5+0.25)+3)"},
        {"L1AMOD3", ""}, // one unknown name, see the error table
    };
    for (const auto& [text, expected] : cases) {
        const CompileResult r = compileExpression(text);
        // An empty expected string marks a case that must fail to compile.
        if (*expected == '\0') {
            EXPECT_FALSE(r.ok()) << text;
            continue;
        }
        ASSERT_TRUE(r.ok()) << text << ": " << r.error->message();
        EXPECT_EQ(infix(r.program), expected) << text;
    }
}

// Positions count characters from 1. In "(L1A 2)" the 2 stands at 6, in "L1A*1.2.3" the second dot
// at 8 ends "1.2", and "L1A MOD" reports 8, one past the end. A missing close bracket points at
// its opener.
TEST(Expression, ErrorsCarryPositionAndReason) {
    struct Case {
        const char* text;
        std::size_t position;
        const char* reason;
    };
    const Case cases[] = {
        {"", 1, "公式为空"},
        {"   ", 1, "公式为空"},
        {"L1L1L+2", 1, "无法识别的名称“L1L1L”"},
        {"L1A+L1尾数", 5, "无法识别的名称“L1尾数”"},
        {"第一码", 1, "无法识别的名称“第一码”"},
        {"L1A;", 4, "无法识别的字符“;”"},
        {"L1A+'2'", 5, "无法识别的字符“'”"},
        {"L1A+", 5, "缺少运算数"},
        {"L1A*/2", 5, "缺少运算数"},
        {"(L1A+2", 1, "缺少右括号"},
        {"L1A+2)", 6, "多余的右括号"},
        {"L1A L2A", 5, "缺少运算符"},
        {"(L1A 2)", 6, "缺少运算符"},
        {"2L1A", 2, "缺少运算符"},
        {"[L1A+2", 1, "缺少右方括号"},
        {"[ L1A]", 1, "方括号内应为列名"},
        {"[MOD]", 1, "无法识别的名称“MOD”"},
        {"L1A MOD", 8, "缺少运算数"},
        {"L1A+.", 5, "无法识别的字符“.”"},
        {"L1A*1.2.3", 8, "缺少运算符"},
    };
    for (const Case& c : cases) {
        const CompileResult r = compileExpression(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error->position, c.position) << c.text;
        EXPECT_EQ(r.error->reason, c.reason) << c.text;
        // A failed compile leaves no partial program behind.
        EXPECT_TRUE(r.program.empty()) << c.text;
    }
    EXPECT_EQ(compileExpression("L1A+L1尾数").error->message(), "第 5 个字符处：无法识别的名称“L1尾数”");
}

// A hundred thousand open parentheses hit the nesting limit and four hundred nines exceed the
// range of a double. A long run of minus signs still compiles, and the explicit length keeps the
// embedded NUL inside the text.
TEST(Expression, HostileInputIsAnErrorNotACrash) {
    EXPECT_EQ(compileExpression(std::string(100000, '(') + "1").error->reason, "括号嵌套层数过多");
    EXPECT_EQ(compileExpression(std::string(400, '9')).error->reason, "数值超出范围“" + std::string(400, '9') + "”");
    EXPECT_TRUE(compileExpression(std::string(100000, '-') + "1").ok());
    EXPECT_FALSE(compileExpression(std::string("L1A\0+1", 6)).ok());
}

TEST(Expression, TokensKeepWhereTheyStand) {
    const std::string text = "l1a + [L2A] mod 3.5*(-2)/L1L";
    const TokenizeResult r = tokenizeExpression(text);
    ASSERT_TRUE(r.ok());
    struct Expected {
        TokenKind kind;
        const char* written;
        int column;
        double number;
    };
    const Expected expected[] = {
        {TokenKind::Column, "l1a", 0, 0}, {TokenKind::Plus, "+", -1, 0},       {TokenKind::Column, "[L2A]", 1, 0},
        {TokenKind::Mod, "mod", -1, 0},   {TokenKind::Number, "3.5", -1, 3.5}, {TokenKind::Star, "*", -1, 0},
        {TokenKind::Open, "(", -1, 0},    {TokenKind::Minus, "-", -1, 0},      {TokenKind::Number, "2", -1, 2},
        {TokenKind::Close, ")", -1, 0},   {TokenKind::Slash, "/", -1, 0},      {TokenKind::Column, "L1L", 55, 0},
    };
    ASSERT_EQ(r.tokens.size(), std::size(expected));
    for (std::size_t k = 0; k < r.tokens.size(); ++k) {
        const ExpressionToken& t = r.tokens[k];
        EXPECT_EQ(t.kind, expected[k].kind) << k;
        // Offsets and lengths are byte spans in the original text, so a bracketed column covers
        // its brackets, and tokens that are not columns carry column -1.
        EXPECT_EQ(text.substr(t.offset, t.length), expected[k].written) << k;
        EXPECT_EQ(t.column, expected[k].column) << k;
        EXPECT_EQ(t.number, expected[k].number) << k;
    }

    // The compiler's errors for what it cannot read; the grammar is not checked.
    EXPECT_EQ(tokenizeExpression("L1A+L1尾数").error->message(), "第 5 个字符处：无法识别的名称“L1尾数”");
    EXPECT_EQ(tokenizeExpression("L1A;").error->reason, "无法识别的字符“;”");
    // Only the tokenizer runs, so an unbalanced sequence is still accepted.
    EXPECT_TRUE(tokenizeExpression("L1A L2A )").ok());
    EXPECT_TRUE(tokenizeExpression("  ").tokens.empty());
}

TEST(Expression, ColumnSumsAreRecognised) {
    // -(L3C-7) adds 7, so with the final 2 the constant is 9. The parenthesised L3C and the
    // negated L4D both go to the subtracted list.
    const auto sum = compileExpression("L1A+L2B-(L3C-7)+ -L4D+2").program.columnSum();
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->constant, 9);
    EXPECT_EQ(sum->added, (std::vector<std::uint8_t>{0, 6}));        // L1A, L2B
    EXPECT_EQ(sum->subtracted, (std::vector<std::uint8_t>{12, 18})); // L3C, L4D
    for (const char* notSum : {"L1A*2", "L1A+1.5", "L1A MOD 3", "L1A/1", "L1A+9999999999"})
        EXPECT_FALSE(compileExpression(notSum).program.columnSum()) << notSum;
    EXPECT_EQ(compileExpression("L1A+L2A*L1B").program.maxDepth(), 3);
}

} // namespace
} // namespace kestrel

/*
 * Builds random expression trees and renders each node two ways at once. The stored text uses the
 * fewest parentheses the precedence of the outer operator allows, plus the odd spare pair; the SQL
 * is fully parenthesised, casts columns to REAL, writes constants as decimals and turns MOD into
 * jmod. node recurses down to leaves, which are columns or constants, and next and columnSum are
 * the entry points. Every choice comes from pick on one seeded mt19937, so a seed always gives the
 * same sequence.
 */
#include "support/random_formula.h"

#include "core/game/attributes.h"

#include <cctype>

namespace kestrel::test {
namespace {

// Binding strength in the stored form: + - < MOD < * / < unary minus < operand.
constexpr int kSum = 1;
constexpr int kModulo = 2;
constexpr int kProduct = 3;
constexpr int kUnary = 4;
constexpr int kOperand = 5;

constexpr const char* kConstants[] = {"0", "1", "2", "3", "7", "15", "16", "30", "2.5", "3.5", "0.5", "0.25", "12.75"};

} // namespace

RandomFormulaGenerator::Rendered RandomFormulaGenerator::column() {
    // The text is lowercased one time in three and put in brackets one time in four. The SQL
    // always uses the attribute's own code.
    const Attribute& a = attributes()[static_cast<std::size_t>(pick(kAttributeCount))];
    std::string text = a.code;
    if (pick(3) == 0)
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (pick(4) == 0)
        text = "[" + text + "]";
    return {text, "CAST(" + a.code + " AS REAL)", kOperand};
}

RandomFormulaGenerator::Rendered RandomFormulaGenerator::leaf() {
    if (pick(3) > 0)
        return column();
    const std::string c = kConstants[pick(static_cast<int>(std::size(kConstants)))];
    // A constant without a point gets ".0", so SQLite works in doubles: "7" becomes "7.0", while
    // "2.5" stays as it is.
    return {c, c.find('.') == std::string::npos ? c + ".0" : c, kOperand};
}

RandomFormulaGenerator::Rendered RandomFormulaGenerator::node(int depth) {
    // Depth 0 forces a leaf; otherwise a node ends early one time in four.
    if (depth == 0 || pick(4) == 0)
        return leaf();
    if (pick(8) == 0) {
        Rendered operand = node(depth - 1);
        // The operand is wrapped when its outer operator binds more weakly than unary minus, so
        // a+b becomes -(a+b).
        const bool wrap = operand.precedence < kUnary;
        return {"-" + (wrap ? "(" + operand.text + ")" : operand.text), "(-" + operand.sql + ")", kUnary};
    }
    struct Operator {
        const char* text;
        int precedence;
    };
    static constexpr Operator kOperators[] = {{"+", kSum},     {"-", kSum},        {"*", kProduct},
                                              {"/", kProduct}, {" MOD ", kModulo}, {" mod ", kModulo}};
    const Operator op = kOperators[pick(static_cast<int>(std::size(kOperators)))];
    const Rendered left = node(depth - 1);
    const Rendered right = node(depth - 1);
    // Left-associative: the right operand needs parentheses already at equal strength. Now and
    // then parentheses are added where they are not needed.
    const bool wrapLeft = left.precedence < op.precedence || pick(10) == 0;
    // A right operand at equal strength needs parentheses: a-(b-c) keeps them, while the left
    // operand in (a-b)-c does not.
    const bool wrapRight = right.precedence <= op.precedence || pick(10) == 0;
    // The optional space is only ever added before the operator.
    const std::string spaceBefore = pick(3) == 0 ? " " : "";
    Rendered r;
    r.text = (wrapLeft ? "(" + left.text + ")" : left.text) + spaceBefore + op.text +
             (wrapRight ? "(" + right.text + ")" : right.text);
    r.precedence = op.precedence;
    // Only the MOD spellings start with a space. They map to '%' and are rendered with jmod; every
    // other operator keeps its own character.
    const std::string symbol(1, op.text[0] == ' ' ? '%' : op.text[0]);
    if (symbol == "%")
        r.sql = "jmod(" + left.sql + ", " + right.sql + ")";
    else
        r.sql = "(" + left.sql + " " + symbol + " " + right.sql + ")";
    return r;
}

RandomExpression RandomFormulaGenerator::next(int maxDepth) {
    Rendered r = node(maxDepth);
    return {r.text, r.sql};
}

RandomExpression RandomFormulaGenerator::columnSum(int terms) {
    RandomExpression e;
    for (int i = 0; i < terms; ++i) {
        const Rendered c = column();
        // The first term has no sign; each later term is subtracted one time in four.
        const char* sign = i == 0 ? "" : pick(4) == 0 ? "-" : "+";
        e.text += sign + c.text;
        // The SQL nests to the left, so three terms a+b-c give ((A + B) - C), with each column
        // cast.
        e.sql = i == 0 ? c.sql : "(" + e.sql + " " + sign + " " + c.sql + ")";
    }
    return e;
}

} // namespace kestrel::test

#include "core/evaluate/formula_steps.h"

#include "core/evaluate/evaluator.h"
#include "core/evaluate/number_rules.h"
#include "core/text/number_text.h"

#include <cmath>
#include <span>

namespace kestrel {
namespace {

// One term of a sum-shaped formula: a number, a column, or a column MOD a number.
struct Term {
    int column = -1; // the column, or the dividend of a MOD term; -1 for a number
    double number = 0;
    std::optional<double> modulus;
};

bool isWhole(double value) {
    return value == std::trunc(value);
}

// The terms of a formula that is a sum of whole numbers, column codes and "(" code MOD n ")"
// with a whole n other than 0; nothing for any other shape.
std::optional<std::vector<Term>> sumTerms(std::span<const ExpressionToken> tokens) {
    const auto is = [&](std::size_t k, TokenKind kind) { return k < tokens.size() && tokens[k].kind == kind; };
    std::vector<Term> terms;
    for (std::size_t i = 0;; ++i) { // i steps over the "+" after each term
        if (is(i, TokenKind::Number) && isWhole(tokens[i].number)) {
            terms.push_back({-1, tokens[i].number, std::nullopt});
            i += 1;
        } else if (is(i, TokenKind::Column)) {
            terms.push_back({tokens[i].column, 0, std::nullopt});
            i += 1;
        } else if (is(i, TokenKind::Open) && is(i + 1, TokenKind::Column) && is(i + 2, TokenKind::Mod) &&
                   is(i + 3, TokenKind::Number) && is(i + 4, TokenKind::Close) && isWhole(tokens[i + 3].number) &&
                   tokens[i + 3].number != 0) {
            terms.push_back({tokens[i + 1].column, 0, tokens[i + 3].number});
            i += 5;
        } else {
            return std::nullopt;
        }
        if (i == tokens.size())
            return terms;
        if (!is(i, TokenKind::Plus))
            return std::nullopt;
    }
}

// Each term by its value, joined by "+".
std::string sumText(std::span<const Term> terms, const HistorySnapshot& history, std::size_t row) {
    std::string text;
    for (const Term& term : terms) {
        if (!text.empty())
            text += '+';
        if (term.column < 0) {
            text += plainNumber(term.number);
            continue;
        }
        const double value = history.column(term.column)[row];
        text += plainNumber(term.modulus ? engineModulo(value, *term.modulus) : value);
    }
    return text;
}

// The code text with each column code replaced by its value, so that it still reads as the same
// expression: a negative value is bracketed, and "MOD[L1A]" becomes "MOD 4", not "MOD4".
std::string substitutedText(std::string_view code, std::span<const ExpressionToken> columns,
                            const HistorySnapshot& history, std::size_t row) {
    std::string text;
    std::size_t copied = 0;
    for (const ExpressionToken& token : columns) {
        text.append(code.substr(copied, token.offset - copied));
        if (!text.empty() && ((text.back() | 0x20) >= 'a' && (text.back() | 0x20) <= 'z'))
            text += ' ';
        const double value = history.column(token.column)[row];
        text += value < 0 ? "(" + plainNumber(value) + ")" : plainNumber(value);
        copied = token.offset + token.length;
    }
    text.append(code.substr(copied));
    return text;
}

} // namespace

FormulaSteps formulaSteps(std::string_view code, const HistoryHandle& history) {
    FormulaSteps steps;
    const CompileResult compiled = compileExpression(code);
    if (!compiled.ok()) {
        steps.error = compiled.error;
        return steps;
    }
    // Whatever compiles also tokenizes.
    const std::vector<ExpressionToken> tokens = tokenizeExpression(code).tokens;
    const std::optional<std::vector<Term>> terms = sumTerms(tokens);
    std::vector<ExpressionToken> columns;
    for (const ExpressionToken& token : tokens)
        if (token.kind == TokenKind::Column)
            columns.push_back(token);

    const int periods = history->periodCount();
    std::vector<double> values(static_cast<std::size_t>(periods));
    if (periods > 0)
        Evaluator(history).computeValues(compiled.program, 0, periods, values.data());
    steps.periods.reserve(values.size());
    for (std::size_t row = 0; row < values.size(); ++row) {
        FormulaStep& step = steps.periods.emplace_back();
        step.period = history->periods()[row];
        for (int p = 1; p <= kPositionCount; ++p)
            step.numbers[static_cast<std::size_t>(p - 1)] = history->drawn(p)[row];
        step.text = terms ? sumText(*terms, *history, row) : substitutedText(code, columns, *history, row);
        if (!std::isnan(values[row]))
            step.value = values[row];
    }
    return steps;
}

std::string drawnNumbersText(const DrawNumbers& numbers) {
    std::string text;
    for (const int n : numbers) {
        if (!text.empty())
            text += ' ';
        if (n >= 0 && n < 10)
            text += '0';
        text += std::to_string(n);
    }
    return text;
}

} // namespace kestrel

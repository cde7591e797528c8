#pragma once
// Random formula expressions for differential tests: one expression tree written both in the
// stored form (with as few parentheses as the precedence rules allow) and as SQLite SQL (fully
// parenthesised, all arithmetic in doubles, MOD as the function jmod).

#include <random>
#include <string>

namespace kestrel::test {

struct RandomExpression {
    std::string text; // stored form, e.g. "l1a+[L2B]*3 MOD 2"
    std::string sql;  // e.g. "(CAST(L1A AS REAL) + jmod((CAST(L2B AS REAL) * 3.0), 2.0))"
};

class RandomFormulaGenerator {
public:
    explicit RandomFormulaGenerator(unsigned seed) : rng_(seed) {}
    // A tree of at most maxDepth levels of operators.
    RandomExpression next(int maxDepth);
    // A sum of `terms` random columns, the shape of most generated formulas.
    RandomExpression columnSum(int terms);

private:
    struct Rendered {
        std::string text;
        std::string sql;
        int precedence; // binding strength of the outermost operator of text
    };
    Rendered node(int depth);
    Rendered leaf();
    Rendered column();
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::mt19937 rng_;
};

} // namespace kestrel::test

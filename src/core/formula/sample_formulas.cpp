/*
 * Builds the demonstration rows for one position from six templates. Each template is filled with
 * that position's ordinal and the next position's, translated into the stored form, and paired
 * with a suffix-form Chinese line ending in the template's sense and the position's own ordinal.
 */
#include "core/formula/sample_formulas.h"

#include "core/formula/notation.h"
#include "core/game/attributes.h"

#include <string>

namespace kestrel {
namespace {

struct Sample {
    const char* expression; // {O} is the position's ordinal, {N} the next position's
    bool kill;
};

constexpr Sample kSamples[] = {
    {"{O}码+{N}大小", true},         {"和数个位+{O}平方", true}, {"{N}邻号和*2+本期号", true},
    {"{O}立方+{N}5余*3+和数", true}, {"{O}互补数+{N}码", true},  {"{O}码+上期号", false},
};

std::string expand(std::string text, const std::string& key, std::string_view value) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key))
        text.replace(at, key.size(), value);
    return text;
}

} // namespace

std::vector<FormulaRecord> sampleFormulas(int position) {
    const std::string_view own = positionOrdinal(position);
    // The next position wraps around: position 5 gives 5 % 5 + 1 = 1, so its {N} becomes the first
    // ordinal.
    const std::string_view next = positionOrdinal(position % kPositionCount + 1);
    std::vector<FormulaRecord> rows;
    for (const Sample& s : kSamples) {
        const std::string expression = expand(expand(s.expression, "{O}", own), "{N}", next);
        FormulaRecord r;
        // idx follows the order of kSamples, running 1..6.
        r.idx = static_cast<int>(rows.size()) + 1;
        r.code = translateExpression(expression);
        r.chinese = expression + "=下期" + (s.kill ? "杀" : "生") + std::string(own);
        r.kill = s.kill;
        rows.push_back(r);
    }
    return rows;
}

} // namespace kestrel

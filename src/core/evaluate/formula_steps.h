#pragma once
// The calculation steps of one formula over the history: for every period the expression with
// that period's values put in, and the formula's value before it is mapped onto a number.
//
// A formula written as a sum of terms (numbers, column codes and "(" code " MOD " n ")") shows
// each term by its value, joined by "+": L1A+(L2A MOD 3)+5 with L1A = 4 and L2A = 8 reads
// 4+2+5. Any other shape keeps its operators, numbers and brackets as written and shows each
// column code by its value. The value is always the evaluator's, so the steps never disagree
// with what the formula list and the history grid show.

#include "core/evaluate/history_snapshot.h"
#include "core/formula/expression.h"
#include "core/game/draw_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct FormulaStep {
    std::int32_t period = 0;
    DrawNumbers numbers{};
    std::string text;
    std::optional<double> value; // none where the period has no value (division or MOD by zero)
};

struct FormulaSteps {
    std::optional<CompileError> error; // the formula does not compile: no steps
    std::vector<FormulaStep> periods;  // period order
};

// The steps of a formula given in its stored (code) form.
FormulaSteps formulaSteps(std::string_view code, const HistoryHandle& history);

// The drawn numbers of a period as the views show them: "03 07 09 12 15".
std::string drawnNumbersText(const DrawNumbers& numbers);

} // namespace kestrel

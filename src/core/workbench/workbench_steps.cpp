// The calculation steps of one formula of the book.

#include "core/formula/formula_table.h"
#include "core/workbench/workbench.h"

namespace kestrel {

std::optional<StoredFormulaSteps> Workbench::formulaSteps(int position, int idx) {
    if (!store_)
        return std::nullopt;
    std::optional<FormulaRecord> formula = loadFormula(store_->db(), position, idx);
    if (!formula)
        return std::nullopt;
    FormulaSteps steps = kestrel::formulaSteps(formula->code, snapshot());
    return StoredFormulaSteps{std::move(*formula), std::move(steps)};
}

} // namespace kestrel

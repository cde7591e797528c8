// The session's current list: read again from its table, its formulas compiled once.

#include "core/evaluate/grid_pages.h"
#include "core/formula/formula_table.h"
#include "core/formula/notation.h"
#include "core/workbench/stored_table_evaluation.h"
#include "core/workbench/workbench.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace kestrel {

// Evaluation cancelling is handed to evaluationService_, which reloadList calls before it touches
// the list.
void Workbench::cancelEvaluation() {
    evaluationService_.cancelEvaluation();
}

// The new formulas are compiled before the list is rebuilt, because compileReusing reads the old
// list and compiled_. Without a store, or when the table read fails, the list becomes empty.
// aboutToChange is told before the rebuild and changed after it.
void Workbench::reloadList(const std::optional<SelectionFlags>& kept) {
    cancelEvaluation();
    std::vector<FormulaRecord> formulas;
    if (store_) {
        try {
            formulas = loadFormulas(store_->db(), position_);
        } catch (const std::exception&) {
            // A table that cannot be read lists no formulas.
        }
    }
    std::shared_ptr<const CompiledFormulas> compiled = compileReusing(formulas);
    typedProgram_.reset();
    if (listObserver_.aboutToChange)
        listObserver_.aboutToChange();
    list_.rebuild(std::move(formulas));
    // compiled_ is replaced right after the rebuild, so entry k of compiled_ compiles formula k of
    // the list.
    compiled_ = std::move(compiled);
    if (kept)
        list_.keepFlags(*kept);
    if (listObserver_.changed)
        listObserver_.changed();
    markChanged(Change::List);
}

// The known programs are keyed by code text and come from the old list's successful compilations
// plus the last typed program. If the old list was [A, B] and the new one is [B, C], B is reused
// and only C is compiled. Failed compilations are never reused, so they are compiled again.
std::shared_ptr<const CompiledFormulas> Workbench::compileReusing(const std::vector<FormulaRecord>& formulas) const {
    std::unordered_map<std::string_view, const Program*> known;
    const std::vector<FormulaRecord>& listed = list_.formulas();
    // The loop stops at the shorter of the list and compiled_, so no index runs past either.
    for (std::size_t k = 0; k < listed.size() && k < compiled_->size(); ++k)
        if ((*compiled_)[k].ok())
            known.emplace(listed[k].code, &(*compiled_)[k].program);
    if (typedProgram_)
        known.emplace(typedProgram_->first, &typedProgram_->second);
    auto fresh = std::make_shared<CompiledFormulas>();
    fresh->reserve(formulas.size());
    for (const FormulaRecord& f : formulas) {
        const auto found = known.find(f.code);
        fresh->push_back(found != known.end() ? CompileResult{*found->second, std::nullopt}
                                              : compileExpression(f.code));
    }
    return fresh;
}

} // namespace kestrel

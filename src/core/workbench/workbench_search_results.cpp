// The search's results into the formula book (appended, or in place of the tables they name)
// and the Chinese export of the search window's list.

#include "core/formula/formula_book.h"
#include "core/formula/formula_table.h"
#include "core/game/attributes.h"
#include "core/store/schema.h"
#include "core/workbench/workbench.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace kestrel {
namespace {

// What makes two formula rows the same to the rebuild without duplicates.
using FormulaKey = std::tuple<bool, std::string, std::string>;

FormulaKey keyOf(const FormulaRecord& f) {
    return {f.kill, f.code, f.chinese};
}

// Writes every run of results into its table and rebuilds the table at the end of the run, all
// in one transaction; returns the number of formulas Replace deleted. Replace empties a table
// when a run first enters it, so a later run into the same table adds to the earlier one's.
int writeRuns(Database& db, std::span<const SearchResult> results, ResultWrite write) {
    Transaction tx(db);
    int removed = 0;
    std::set<int> entered;
    for (std::size_t first = 0, end = 0; first < results.size(); first = end) {
        const int position = results[first].position;
        if (position < 1 || position > kPositionCount)
            throw std::out_of_range("公式类别" + std::to_string(position) + "不存在（只有第一到第五类）");
        if (entered.insert(position).second && write == ResultWrite::Replace) {
            removed += countFormulas(db, position);
            db.exec("DELETE FROM " + formulaTableName(position));
        }
        // Each result keeps the sense it was found with, whatever sense the window shows now.
        for (end = first; end < results.size() && results[end].position == position; ++end)
            insertFormula(db, position,
                          FormulaRecord{0, std::nullopt, results[end].code, results[end].chinese, results[end].kill,
                                        std::nullopt});
        rebuildWithoutDuplicates(db, position);
    }
    tx.commit();
    return removed;
}

// The flags of the rebuilt list: a formula listed before keeps its flag (the first copy's, when
// the rebuild merged copies), a formula new to the list is selected.
SelectionFlags flagsAfterAppend(const FormulaList& before, const std::vector<FormulaRecord>& after) {
    std::map<FormulaKey, bool> kept;
    for (int ordinal = 1; ordinal <= before.size(); ++ordinal)
        kept.emplace(keyOf(before.formulas()[static_cast<std::size_t>(ordinal - 1)]), before.flags().selected(ordinal));
    SelectionFlags flags;
    flags.resetAll(static_cast<int>(after.size()));
    for (std::size_t k = 0; k < after.size(); ++k)
        if (const auto found = kept.find(keyOf(after[k])); found != kept.end())
            flags.set(static_cast<int>(k) + 1, found->second);
    return flags;
}

} // namespace

DeletionOutcome Workbench::writeSearchResults(std::span<const SearchResult> results, ResultWrite write,
                                              ResultPath path) {
    if (results.empty())
        return {};
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
    Store& store = openStore();
    cancelEvaluation();
    int removed = 0;
    try {
        removed = writeRuns(store.db(), results, write);
    } catch (const std::exception& e) {
        throw StoreError(std::string("搜索到的公式未能写入公式库，公式库没有改变：") + e.what());
    }
    bookChanged();
    // Replace removes the user's formulas: like every removal of formulas, it compacts when it
    // removed any. Append removes nothing of the user's (only copies of formulas kept once).
    DeletionOutcome outcome = removed > 0 ? compactAfter(removed) : DeletionOutcome{};

    if (path == ResultPath::Manual) {
        setPosition(results.back().position);
        return outcome;
    }
    // The scheme paths keep the position shown and mark what they added.
    const bool currentTouched =
        std::ranges::any_of(results, [&](const SearchResult& r) { return r.position == position_; });
    if (!currentTouched)
        reloadList(list_.flags());
    else if (write == ResultWrite::Replace)
        reloadList(); // every formula left is one just added: all selected
    else
        reloadList(flagsAfterAppend(list_, loadFormulas(store.db(), position_)));
    return outcome;
}

} // namespace kestrel

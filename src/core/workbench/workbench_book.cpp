// The formula book's operations of the workbench: position and sense, entry and import,
// removals with their compaction, exports and the demonstration book.

#include "core/formula/formula_book.h"
#include "core/formula/formula_table.h"
#include "core/formula/sample_formulas.h"
#include "core/history/demo_history.h"
#include "core/workbench/workbench.h"

#include <set>
#include <stdexcept>

namespace kestrel {

// ChangeBatch's destructor compares bookVersion_ with the value it saved when the outermost batch
// began. Any difference adds Change::Book to what observers are told, so every operation that
// alters stored formulas calls this before its batch ends.
void Workbench::bookChanged() {
    ++bookVersion_;
}

void Workbench::setPosition(int position) {
    // Positions run from 1 to kPositionCount, and any other value is refused before any state
    // changes.
    if (position < 1 || position > kPositionCount)
        throw std::out_of_range("position");
    // The batch holds back the List change that reloadList marks, so observers are told once, when
    // setPosition returns.
    const ChangeBatch batch(*this);
    position_ = position;
    reloadList();
}

TypedEntryResult Workbench::addTypedFormula(std::string_view text) {
    const ChangeBatch batch(*this);
    // While an online update runs, typed entry returns a refusal, where the other book operations
    // throw BusyError through refuseWhileUpdating.
    if (updatingOnline())
        return {std::nullopt, std::nullopt, Refusal{kOnlineUpdateBusyMessage, kEmptyFormulaTitle}};
    Store& store = openStore();
    TypedEntryResult result;
    try {
        // Any exception from storing becomes a refusal that carries its message, so callers of
        // typed entry never see an exception from here.
        result = kestrel::addTypedFormula(store.db(), position_, text, killFlag_);
    } catch (const std::exception& e) {
        result.refusal = Refusal{std::string("无法保存公式：") + e.what(), kEmptyFormulaTitle};
    }
    if (result.stored) {
        // The program is kept under its code text so that compileReusing, inside the reloadList
        // below, takes it instead of compiling the same text again.
        if (result.program)
            typedProgram_.emplace(result.stored->code, *result.program);
        bookChanged();
        reloadList();
    }
    return result;
}

ImportReport Workbench::importFormulaFile(const std::filesystem::path& file) {
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
    Store& store = openStore();
    cancelEvaluation();
    ImportReport report;
    try {
        report = kestrel::importFormulaFile(store.db(), store.dataDir(), file, position_, killFlag_);
    } catch (const DatabaseError& e) {
        throw std::runtime_error(std::string("公式未能导入，公式库没有改变：") + e.what());
    }
    bookChanged();
    reloadList();
    return report;
}

// The change returns how many formulas it removed, and any exception it throws becomes a
// StoreError. When it removed none and compactAlways is false, the result is an empty outcome with
// no compaction and no book change. Otherwise compactAfter gets the count.
DeletionOutcome Workbench::removeFormulas(const std::function<int(Database&)>& change, bool compactAlways) {
    Store& store = openStore();
    cancelEvaluation();
    int removed = 0;
    try {
        removed = change(store.db());
    } catch (const std::exception& e) {
        throw StoreError(std::string("公式未能删除，公式库没有改变：") + e.what());
    }
    if (removed == 0 && !compactAlways)
        return {};
    bookChanged();
    return compactAfter(removed);
}

DeletionOutcome Workbench::deleteFormulaAtRow(int row, bool shiftFlags) {
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
    // A row that maps to no formula index deletes nothing and returns an empty outcome.
    const std::optional<int> idx = list_.idxOfRow(row);
    if (!idx)
        return {};
    // The flags stay with the formulas; the deleted formula's slot is its ordinal, which after
    // a re-sort is not its row.
    SelectionFlags flags = list_.flags();
    // The ordinal and the flags are read before the removal, because reloadList rebuilds the rows.
    const int ordinal = list_.ordinalOfRow(row);
    const int position = position_;
    DeletionOutcome outcome = removeFormulas([&](Database& db) { return deleteFormulas(db, position, {*idx}); });
    if (outcome.deleted > 0) {
        // The flags change only when a formula was actually deleted. removeShifting closes the gap
        // at the deleted ordinal, so each remaining flag stays with its formula.
        if (shiftFlags)
            flags.removeShifting(ordinal);
        else
            flags.removeInPlace();
    }
    // The flags are handed back even when nothing was deleted, so the selection survives the
    // reload.
    reloadList(flags);
    return outcome;
}

DeletionOutcome Workbench::deleteWhereSelected(bool selected) {
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
    // The set holds distinct indices, and rows without an index are skipped. Passing false deletes
    // every unselected formula instead.
    std::set<int> idxs;
    for (int row = 0; row < list_.size(); ++row)
        if (list_.isSelectedRow(row) == selected)
            if (const std::optional<int> idx = list_.idxOfRow(row))
                idxs.insert(*idx);
    const int position = position_;
    DeletionOutcome outcome = removeFormulas([&](Database& db) { return deleteFormulas(db, position, idxs); });
    reloadList();
    return outcome;
}

DeletionOutcome Workbench::deleteFormula(int position, int idx) {
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
    DeletionOutcome outcome = removeFormulas([&](Database& db) { return deleteFormulas(db, position, {idx}); });
    // Only the shown position's table feeds the list, so deletions in other positions need no
    // reload.
    if (position == position_)
        reloadList();
    return outcome;
}

DeletionOutcome Workbench::clearAllFormulas() {
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
    // Clearing an empty book still compacts the file.
    DeletionOutcome outcome = removeFormulas(
        [](Database& db) {
            // The formulas of every position are counted before clearing, and that count becomes
            // the removed count removeFormulas works with.
            int removed = 0;
            for (int p = 1; p <= kPositionCount; ++p)
                removed += countFormulas(db, p);
            kestrel::clearAllFormulas(db);
            return removed;
        },
        true);
    reloadList();
    return outcome;
}

DemoSummary Workbench::createDemo(int periods, unsigned seed, const DrawDate& lastDay) {
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
    Store& store = openStore();
    bool bookEmpty = true;
    for (int p = 1; p <= kPositionCount; ++p)
        bookEmpty = bookEmpty && countFormulas(store.db(), p) == 0;
    // Demonstration data needs both an empty history and no formula in any position.
    if (!store.history().empty() || !bookEmpty)
        throw std::runtime_error("数据库中已有开奖号码或公式，演示数据只能放进空的数据目录");

    cancelEvaluation();
    DemoSummary summary;
    summary.draws = buildDemoHistory(periods, seed, lastDay);
    {
        // Every position's sample formulas are inserted under one transaction, which is committed
        // only after the last insertion.
        Transaction tx(store.db());
        for (int p = 1; p <= kPositionCount; ++p)
            for (const FormulaRecord& f : sampleFormulas(p)) {
                insertFormula(store.db(), p, f);
                ++summary.formulas;
            }
        tx.commit();
    }
    // The draws are appended only after the formulas have been committed.
    store.appendDraws(summary.draws);
    bookChanged();
    reloadList();
    return summary;
}

} // namespace kestrel

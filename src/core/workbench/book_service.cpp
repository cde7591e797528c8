// The session's formula book: typed and read formulas, deletions, the demo's sample book.

#include "core/workbench/book_service.h"

#include "core/formula/formula_book.h"
#include "core/formula/formula_table.h"
#include "core/formula/sample_formulas.h"
#include "core/history/demo_history.h"
#include "core/workbench/workbench.h"

#include <set>
#include <stdexcept>

namespace kestrel {

TypedEntryResult BookService::addTypedFormula(std::string_view text) {
    // The batch is held for the whole call, including the early return below and any throw.
    const Workbench::ChangeBatch batch(session_);
    // A typed entry reports a refusal through its result instead of throwing, unlike the other
    // commands here that call refuseWhileUpdating.
    if (session_.updatingOnline())
        return {std::nullopt, std::nullopt, Refusal{kOnlineUpdateBusyMessage, kEmptyFormulaTitle}};
    Store& store = session_.openStore();
    TypedEntryResult result;
    try {
        // Any exception becomes a refusal with the message to show. result then keeps its default
        // stored value, so nothing below runs.
        result = kestrel::addTypedFormula(store.db(), session_.position_, text, session_.killFlag_);
    } catch (const std::exception& e) {
        result.refusal = Refusal{std::string("无法保存公式：") + e.what(), kEmptyFormulaTitle};
    }
    if (result.stored) {
        // The program, when the entry produced one, is kept under the stored formula's code.
        if (result.program)
            session_.typedProgram_.emplace(result.stored->code, *result.program);
        session_.bookChanged();
        session_.reloadList();
    }
    return result;
}

ImportReport BookService::importFormulaFile(const std::filesystem::path& file) {
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    Store& store = session_.openStore();
    // Any running evaluation is cancelled before the tables change under it.
    session_.cancelEvaluation();
    ImportReport report;
    try {
        report = kestrel::importFormulaFile(store.db(), store.dataDir(), file, session_.position_, session_.killFlag_);
    } catch (const DatabaseError& e) {
        throw std::runtime_error(std::string("公式未能导入，公式库没有改变：") + e.what());
    }
    session_.bookChanged();
    session_.reloadList();
    return report;
}

// The change runs first. Its failure is rethrown as StoreError and nothing else happens. Only
// after a successful change are the book version bumped and the compaction run.
DeletionOutcome BookService::removeFormulas(const std::function<int(Database&)>& change, bool compactAlways) {
    Store& store = session_.openStore();
    session_.cancelEvaluation();
    int removed = 0;
    try {
        removed = change(store.db());
    } catch (const std::exception& e) {
        throw StoreError(std::string("公式未能删除，公式库没有改变：") + e.what());
    }
    // For example, a change that removes 0 formulas without compactAlways returns deleted 0 with
    // no warning. The book version stays as it was and no compaction runs.
    if (removed == 0 && !compactAlways)
        return {};
    session_.bookChanged();
    return session_.compactAfter(removed);
}

DeletionOutcome BookService::deleteFormulaAtRow(int row, bool shiftFlags) {
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    // A row with no formula behind it deletes nothing and leaves the list without a reload.
    const std::optional<int> idx = session_.list_.idxOfRow(row);
    if (!idx)
        return {};
    // The flags stay with the formulas; the deleted formula's slot is its ordinal, which after
    // a re-sort is not its row.
    SelectionFlags flags = session_.list_.flags();
    const int ordinal = session_.list_.ordinalOfRow(row);
    const int position = session_.position_;
    DeletionOutcome outcome = removeFormulas([&](Database& db) { return deleteFormulas(db, position, {*idx}); });
    // When nothing was deleted, the list is still reloaded, with the flags unchanged.
    if (outcome.deleted > 0) {
        if (shiftFlags)
            flags.removeShifting(ordinal);
        else
            flags.removeInPlace();
    }
    session_.reloadList(flags);
    return outcome;
}

DeletionOutcome BookService::deleteWhereSelected(bool selected) {
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    std::set<int> idxs;
    // Rows whose flag differs, or that have no idx, are skipped. The set keeps each idx once.
    for (int row = 0; row < session_.list_.size(); ++row)
        if (session_.list_.isSelectedRow(row) == selected)
            if (const std::optional<int> idx = session_.list_.idxOfRow(row))
                idxs.insert(*idx);
    const int position = session_.position_;
    // An empty set removes 0 formulas, so no compaction runs; the list is still reloaded.
    DeletionOutcome outcome = removeFormulas([&](Database& db) { return deleteFormulas(db, position, idxs); });
    session_.reloadList();
    return outcome;
}

DeletionOutcome BookService::deleteFormula(int position, int idx) {
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    DeletionOutcome outcome = removeFormulas([&](Database& db) { return deleteFormulas(db, position, {idx}); });
    // Only a deletion from the position on show rebuilds the list.
    if (position == session_.position_)
        session_.reloadList();
    return outcome;
}

DeletionOutcome BookService::clearAllFormulas() {
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    // Clearing an empty book still compacts the file.
    DeletionOutcome outcome = removeFormulas(
        [](Database& db) {
            int removed = 0;
            // The formulas are counted before the clear, which leaves every table empty, so the
            // outcome still tells how many went.
            for (int p = 1; p <= kPositionCount; ++p)
                removed += countFormulas(db, p);
            kestrel::clearAllFormulas(db);
            return removed;
        },
        true);
    session_.reloadList();
    return outcome;
}

DemoSummary BookService::createDemo(int periods, unsigned seed, const DrawDate& lastDay) {
    const Workbench::ChangeBatch batch(session_);
    session_.refuseWhileUpdating();
    Store& store = session_.openStore();
    // Once a table is found non-empty, && stops calling countFormulas for the remaining positions.
    bool bookEmpty = true;
    for (int p = 1; p <= kPositionCount; ++p)
        bookEmpty = bookEmpty && countFormulas(store.db(), p) == 0;
    // The refusal comes before cancelEvaluation, so a refused demo leaves a running evaluation
    // alone.
    if (!store.history().empty() || !bookEmpty)
        throw std::runtime_error("数据库中已有开奖号码或公式，演示数据只能放进空的数据目录");

    session_.cancelEvaluation();
    DemoSummary summary;
    summary.draws = buildDemoHistory(periods, seed, lastDay);
    {
        // All sample formulas go in one transaction; commit is reached only after every insert
        // returned.
        Transaction tx(store.db());
        for (int p = 1; p <= kPositionCount; ++p)
            for (const FormulaRecord& f : sampleFormulas(p)) {
                insertFormula(store.db(), p, f);
                ++summary.formulas;
            }
        tx.commit();
    }
    // The draws are appended only after the formulas are committed.
    store.appendDraws(summary.draws);
    session_.bookChanged();
    session_.reloadList();
    return summary;
}

} // namespace kestrel

#include "core/workbench/workbench.h"

#include "core/evaluate/category_export.h"
#include "core/formula/formula_book.h"
#include "core/formula/formula_table.h"
#include "core/formula/notation.h"
#include "core/formula/sample_formulas.h"
#include "core/history/demo_history.h"
#include "core/history/history_maintenance.h"
#include "core/history/history_text.h"
#include "core/history/manual_entry.h"
#include "core/text/text_file.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace kestrel {
namespace {

// The history grid keeps every period of a formula only for a block of formulas at a time.
constexpr std::size_t kPeriodBlock = 256;

const std::vector<DrawRecord> kNoHistory;

// The grid columns of formulas, whose first has ordinal firstOrdinal. Each formula's full
// per-period results live only until its column is made.
std::vector<PeriodColumn> computePeriodColumns(const HistoryHandle& history, std::span<const FormulaRecord> formulas,
                                               std::span<const CompileResult> compiled, int firstOrdinal,
                                               const FormulaTask& task, WorkerPool* pool, std::stop_token stop = {}) {
    std::vector<FormulaResult> results = evaluateFormulas(history, formulas, task, pool, stop, compiled);
    std::vector<PeriodColumn> columns;
    columns.reserve(results.size());
    const auto rows = static_cast<std::size_t>(history->periodCount());
    for (std::size_t k = 0; k < results.size(); ++k) {
        columns.push_back(periodColumn(firstOrdinal + static_cast<int>(k), results[k].periods, rows, task.display));
        results[k] = {};
    }
    return columns;
}

} // namespace

Workbench::Workbench(SettingsStore& settingsStore, int threads)
    : settings_(settingsStore), pool_(std::make_unique<WorkerPool>(threads)) {}

Workbench::~Workbench() {
    // Jobs still running capture only their own inputs and the poster; stop them and wait for
    // the pool before anything they could reach goes away.
    evaluation_.cancel();
    pool_.reset();
}

void Workbench::open(const std::filesystem::path& dataDir) {
    cancelEvaluation();
    store_.reset();
    store_.emplace(Store::open(dataDir));
    position_ = 1;
    ++bookVersion_;
    reloadList();
}

Store& Workbench::openStore() {
    if (!store_)
        throw StoreError("数据库没有打开");
    return *store_;
}

// ---- History ----

const std::vector<DrawRecord>& Workbench::history() const {
    return store_ ? store_->history() : kNoHistory;
}

HistoryHandle Workbench::snapshot() {
    const std::uint64_t version = store_ ? store_->historyVersion() : 0;
    if (!snapshot_ || snapshotVersion_ != version) {
        snapshot_ = HistorySnapshot::build(history());
        snapshotVersion_ = version;
    }
    return snapshot_;
}

std::optional<PeriodProposal> Workbench::nextPeriod() const {
    return QihaoXianshi(history());
}

Parsed<DrawRecord> Workbench::storeDraw(std::string_view periodText, std::string_view dateText,
                                        std::span<const std::string> numberTexts) {
    cancelEvaluation();
    return storeManualDraw(openStore(), periodText, dateText, numberTexts);
}

Parsed<int> Workbench::importDraws(const std::filesystem::path& file) {
    Store& store = openStore();
    const DrawLines parsed = parseDrawLines(readFileBytes(file));
    if (parsed.badLine != 0)
        return Parsed<int>::failure(file.string() + " " + parsed.error + "，没有导入任何号码");
    const auto records = buildImportedDraws(store.history(), parsed.lines);
    if (!records)
        return Parsed<int>::failure(records.error);
    cancelEvaluation();
    store.appendDraws(*records);
    return {static_cast<int>((*records).size()), {}};
}

int Workbench::deleteLastDraw() {
    cancelEvaluation();
    return kestrel::deleteLastDraws(openStore(), 1);
}

DeletionOutcome Workbench::deleteLastDraws(int count) {
    cancelEvaluation();
    // A count of 0 or less deletes nothing; the command still ends with its compaction.
    const int deleted = kestrel::deleteLastDraws(openStore(), count);
    DeletionOutcome outcome = compactAfter(deleted);
    reloadList();
    return outcome;
}

DeletionOutcome Workbench::deleteDrawsAfter(std::int64_t keepThrough) {
    cancelEvaluation();
    const int deleted = kestrel::deleteDrawsAfter(openStore(), keepThrough);
    DeletionOutcome outcome = compactAfter(deleted);
    reloadList();
    return outcome;
}

DeletionOutcome Workbench::compactAfter(int deleted) {
    DeletionOutcome outcome{deleted, std::nullopt};
    try {
        openStore().compact();
    } catch (const std::exception& e) {
        outcome.compactionError = e.what();
    }
    return outcome;
}

std::filesystem::path Workbench::exportHistoryText() {
    return writeHistoryTextFile(openStore().dataDir(), history());
}

// ---- Formula book ----

void Workbench::bookChanged() {
    ++bookVersion_;
}

void Workbench::setPosition(int position) {
    if (position < 1 || position > kPositionCount)
        throw std::out_of_range("position");
    position_ = position;
    reloadList();
}

TypedEntryResult Workbench::addTypedFormula(std::string_view text) {
    Store& store = openStore();
    TypedEntryResult result;
    try {
        result = kestrel::addTypedFormula(store.db(), position_, text, killFlag_);
    } catch (const std::exception& e) {
        result.refusal = Refusal{std::string("无法保存公式：") + e.what(), kEmptyFormulaTitle};
    }
    if (result.stored) {
        if (result.program)
            typedProgram_.emplace(result.stored->gongshi, *result.program);
        bookChanged();
        reloadList();
    }
    return result;
}

ImportReport Workbench::importFormulaFile(const std::filesystem::path& file) {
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
    const std::optional<int> idx = list_.idxOfRow(row);
    if (!idx)
        return {};
    // The flags stay with the formulas; the deleted formula's slot is its ordinal, which after
    // a re-sort is not its row.
    SelectionFlags flags = list_.flags();
    const int ordinal = list_.ordinalOfRow(row);
    const int position = position_;
    DeletionOutcome outcome = removeFormulas([&](Database& db) { return deleteFormulas(db, position, {*idx}); });
    if (outcome.deleted > 0) {
        if (shiftFlags)
            flags.removeShifting(ordinal);
        else
            flags.removeInPlace();
    }
    reloadList(flags);
    return outcome;
}

DeletionOutcome Workbench::deleteWhereSelected(bool selected) {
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
    DeletionOutcome outcome = removeFormulas([&](Database& db) { return deleteFormulas(db, position, {idx}); });
    if (position == position_)
        reloadList();
    return outcome;
}

DeletionOutcome Workbench::clearAllFormulas() {
    // Clearing an empty book still compacts the file.
    DeletionOutcome outcome = removeFormulas(
        [](Database& db) {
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

std::filesystem::path Workbench::exportCategories(std::optional<int> position) {
    Store& store = openStore();
    return writeCategoryExport(store, snapshot(), settings_.current(), position, pool_.get());
}

DemoSummary Workbench::createDemo(int periods, unsigned seed, const DrawDate& lastDay) {
    Store& store = openStore();
    bool bookEmpty = true;
    for (int p = 1; p <= kPositionCount; ++p)
        bookEmpty = bookEmpty && countFormulas(store.db(), p) == 0;
    if (!store.history().empty() || !bookEmpty)
        throw std::runtime_error("数据库中已有开奖号码或公式，演示数据只能放进空的数据目录");

    cancelEvaluation();
    DemoSummary summary;
    summary.draws = buildDemoHistory(periods, seed, lastDay);
    {
        Transaction tx(store.db());
        for (int p = 1; p <= kPositionCount; ++p)
            for (const FormulaRecord& f : sampleFormulas(p)) {
                insertFormula(store.db(), p, f);
                ++summary.formulas;
            }
        tx.commit();
    }
    store.appendDraws(summary.draws);
    bookChanged();
    reloadList();
    return summary;
}

// ---- Current list and its evaluation ----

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
    compiled_ = std::move(compiled);
    if (kept)
        list_.keepFlags(*kept);
    if (listObserver_.changed)
        listObserver_.changed();
}

std::shared_ptr<const CompiledFormulas> Workbench::compileReusing(const std::vector<FormulaRecord>& formulas) const {
    std::unordered_map<std::string_view, const Program*> known;
    const std::vector<FormulaRecord>& listed = list_.formulas();
    for (std::size_t k = 0; k < listed.size() && k < compiled_->size(); ++k)
        if ((*compiled_)[k].ok())
            known.emplace(listed[k].gongshi, &(*compiled_)[k].program);
    if (typedProgram_)
        known.emplace(typedProgram_->first, &typedProgram_->second);
    auto fresh = std::make_shared<CompiledFormulas>();
    fresh->reserve(formulas.size());
    for (const FormulaRecord& f : formulas) {
        const auto found = known.find(f.gongshi);
        fresh->push_back(found != known.end() ? CompileResult{*found->second, std::nullopt}
                                              : compileExpression(f.gongshi));
    }
    return fresh;
}

YansuanOptions Workbench::tableOptions(bool perPeriod) const {
    YansuanOptions options = YansuanOptions::forTable(position_, settings_.current(), perPeriod);
    options.selected = list_.flags().flags();
    return options;
}

void Workbench::applyEvaluation(YansuanResult&& result) {
    writeBack(openStore().db(), position_, result);
    list_.setResults(result.evaluated);
    lastEvaluated_ = std::move(result.evaluated);
}

const std::vector<EvaluatedFormula>& Workbench::evaluateNow(const std::optional<StatisticsOptions>& window) {
    cancelEvaluation();
    YansuanOptions options = tableOptions(false);
    if (window)
        options.task.window = *window;
    applyEvaluation(evaluateTable(snapshot(), list_.formulas(), options, pool_.get(), {}, *compiled_));
    return lastEvaluated_;
}

std::vector<PeriodColumn> Workbench::periodColumns(std::size_t first, std::size_t count) {
    const std::vector<FormulaRecord>& formulas = list_.formulas();
    first = std::min(first, formulas.size());
    count = std::min(count, formulas.size() - first);
    return computePeriodColumns(snapshot(), std::span(formulas).subspan(first, count),
                                std::span(*compiled_).subspan(first, count), static_cast<int>(first + 1),
                                tableOptions(true).task, pool_.get());
}

ExpressionValues Workbench::evaluateExpression(std::string_view text, int position, bool kill) {
    ExpressionValues out;
    // Chinese names are translated first; a stored form passes through unchanged.
    out.expression = translateExpression(text);
    const CompileResult compiled = compileExpression(out.expression);
    if (!compiled.ok()) {
        out.error = compiled.error;
        return out;
    }
    FormulaTask task;
    task.position = position;
    task.kill = kill;
    task.perPeriod = true;
    task.display = DisplayMode::NextPeriod;
    out.result = Evaluator(snapshot()).evaluate(compiled.program, task);
    return out;
}

void Workbench::cancelEvaluation() {
    evaluation_.cancel();
    evaluating_ = false;
}

void Workbench::startEvaluation(bool perPeriodResults, EvaluationEvents events) {
    cancelEvaluation();
    if (!store_ || !poster_)
        return;
    const JobSlot::Ticket ticket = evaluation_.begin();
    evaluating_ = true;
    // The job works on copies: the owning thread may change the list while it runs, and then
    // its results are stale and dropped on arrival.
    auto formulas = std::make_shared<const std::vector<FormulaRecord>>(list_.formulas());
    std::shared_ptr<const CompiledFormulas> compiled = compiled_;
    auto shared = std::make_shared<EvaluationEvents>(std::move(events));
    const YansuanOptions options = tableOptions(perPeriodResults);
    YansuanOptions listOptions = options;
    listOptions.task.perPeriod = false;
    HistoryHandle history = snapshot();
    Poster post = poster_;
    WorkerPool* pool = pool_.get();
    const std::uint64_t generation = ticket.generation;
    const auto current = [this, generation] { return evaluation_.isCurrent(generation); };

    pool->post([=, this, stop = ticket.stop] {
        auto table =
            std::make_shared<YansuanResult>(evaluateTable(history, *formulas, listOptions, pool, stop, *compiled));
        if (stop.stop_requested())
            return;
        post([this, table, shared, current] {
            if (!current())
                return;
            try {
                applyEvaluation(std::move(*table));
            } catch (const std::exception&) {
                // A table that cannot be written keeps its list as it was.
                return;
            }
            if (shared->listEvaluated)
                shared->listEvaluated();
        });
        if (perPeriodResults) {
            for (std::size_t first = 0; first < formulas->size() && !stop.stop_requested(); first += kPeriodBlock) {
                const std::size_t count = std::min(kPeriodBlock, formulas->size() - first);
                auto block = std::make_shared<std::vector<PeriodColumn>>(computePeriodColumns(
                    history, std::span(*formulas).subspan(first, count), std::span(*compiled).subspan(first, count),
                    static_cast<int>(first + 1), options.task, pool, stop));
                if (stop.stop_requested())
                    return;
                post([block, shared, current] {
                    if (current() && shared->periods)
                        shared->periods(*block);
                });
            }
        }
        post([this, shared, current] {
            if (!current())
                return;
            evaluating_ = false;
            if (shared->finished)
                shared->finished();
        });
    });
}

} // namespace kestrel

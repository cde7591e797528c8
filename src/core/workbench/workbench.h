#pragma once
// The session both front ends drive: the open store and the settings, the history in columns,
// the formula book's version, the current position, sense and formula list, and every operation
// on them with its rules inside (one transaction each, the compaction where it belongs, one
// reload of what changed). The window and the command line take input, call it and format the
// answer.
//
// Not thread-safe: one owning thread calls it. Long evaluations run on its worker pool and hand
// their results back through the poster, to be applied on the owning thread.

#include "core/analysis/backtest.h"
#include "core/analysis/error_values.h"
#include "core/analysis/past_periods.h"
#include "core/analysis/prediction.h"
#include "core/evaluate/formula_list.h"
#include "core/evaluate/formula_steps.h"
#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/period_cells.h"
#include "core/evaluate/table_evaluation.h"
#include "core/evaluate/worker_pool.h"
#include "core/export/spreadsheet.h"
#include "core/formula/formula_entry.h"
#include "core/history/draw_input.h"
#include "core/history/period_numbers.h"
#include "core/search/formula_search.h"
#include "core/search/search_parameters.h"
#include "core/search/selection_bar.h"
#include "core/store/settings.h"
#include "core/store/store.h"
#include "core/workbench/book_service.h"
#include "core/workbench/calculation_service.h"
#include "core/workbench/changes.h"
#include "core/workbench/deletion_outcome.h"
#include "core/workbench/draw_service.h"
#include "core/workbench/export_service.h"
#include "core/workbench/online_service.h"
#include "core/workbench/search_service.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The values of one expression over the whole history, for inspection.
struct ExpressionValues {
    std::string expression; // the stored form it was read as
    std::optional<CompileError> error;
    FormulaResult result; // per-period results included
};

// A formula of the book and its calculation steps over the whole history.
struct StoredFormulaSteps {
    FormulaRecord formula;
    FormulaSteps steps;
};

// Told before and after every rebuild of the current list, so that views never read it half-way.
struct ListObserver {
    std::function<void()> aboutToChange;
    std::function<void()> changed;
};

// The callbacks of an evaluation started in the background; each runs on the owning thread.
struct EvaluationEvents {
    std::function<void()> listEvaluated;                        // the list has results
    std::function<void(std::span<const PeriodColumn>)> periods; // the history grid's columns of a block
    std::function<void()> finished;                             // nothing more will come
};

inline constexpr const char* kOnlineUpdateBusyMessage = "正在在线更新，更新结束之前不能修改历史号码和公式";

// A change of the history or the formula book asked for while an online update runs: refused,
// whoever asks, with kOnlineUpdateBusyMessage.
class BusyError : public StoreError {
public:
    BusyError() : StoreError(kOnlineUpdateBusyMessage) {}
};

class Workbench {
public:
    // Runs fn later on the owning thread (the window's event loop).
    using Poster = std::function<void(std::function<void()>)>;

    // No store is open yet; the settings are read at once. threads <= 0: one per core.
    explicit Workbench(SettingsStore& settingsStore, int threads = 0);
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // Opens (or creates) dataDir's database and lists the formulas of position 1. Throws
    // StoreError with the message to show; the workbench then stays without a store.
    void open(const std::filesystem::path& dataDir);
    bool isOpen() const { return store_.has_value(); }
    Store* store() { return store_ ? &*store_ : nullptr; }
    SettingsService& settings() { return settings_; }
    const Settings& currentSettings() const { return settings_.current(); }
    WorkerPool& pool() { return *pool_; }
    // The open store, or a StoreError saying that none is open.
    Store& openStore();

    // The feature services, each working on this session.
    ExportService& exports() { return exports_; }
    OnlineService& online() { return online_; }
    CalculationService& calculation() { return calculation_; }
    SearchService& search() { return search_service_; }
    DrawService& draws() { return draws_; }
    BookService& book() { return book_; }
    const SearchService& search() const { return search_service_; }

    // Watchers of what changed (see changes.h); an observer must be removed before it goes.
    void addObserver(WorkbenchObserver& observer);
    void removeObserver(WorkbenchObserver& observer);

    // ---- History ----
    // The history in period order (empty without a store).
    const std::vector<DrawRecord>& history() const;
    // The history in columns for the evaluator, rebuilt only when the history changed.
    HistoryHandle snapshot();

    // ---- Formula book ----
    // Changes whenever the set of formulas in any table changes (scores written back by an
    // evaluation do not count), so that copies made from the book can tell they are stale.
    std::uint64_t bookVersion() const { return bookVersion_; }
    int position() const { return position_; }
    // Makes position current and lists its formulas, every one selected.
    void setPosition(int position);
    // The sense of bracket-form lines whose bracket holds neither 杀 nor 生; a suffix-form line
    // entered or read sets it.
    bool killFlag() const { return killFlag_; }
    void setKillFlag(bool kill) { killFlag_ = kill; }

    // ---- Busy ----
    // An online update runs (see OnlineService): changes of the history and the book are refused.
    bool updatingOnline() const { return online_.updating(); }

    // ---- Current list and its evaluation ----
    FormulaList& list() { return list_; }
    const FormulaList& list() const { return list_; }
    // Reads the current table again; every formula selected, or the kept flags.
    void reloadList(const std::optional<SelectionFlags>& kept = std::nullopt);
    void setListObserver(ListObserver observer) { listObserver_ = std::move(observer); }

    // evaluateTable of the current table here and now: results into the list, scores written back.
    // window overrides the settings' look-back window.
    const std::vector<EvaluatedFormula>& evaluateNow(const std::optional<StatisticsOptions>& window = std::nullopt);
    // The history grid's columns of the list's formulas first..first+count-1 (0-based, list
    // order), in the display mode of the settings.
    std::vector<PeriodColumn> periodColumns(std::size_t first, std::size_t count);
    // One expression over the whole history, period by period.
    ExpressionValues evaluateExpression(std::string_view text, int position, bool kill);
    // The calculation steps of the formula idx of the table of position over the history as it
    // is now; nothing when the table has no such formula.
    std::optional<StoredFormulaSteps> formulaSteps(int position, int idx);

    // The same evaluation on the pool; events arrive through poster. Starting another, or any
    // change made through the workbench, drops the results of the one running. With
    // perPeriodResults the history grid's columns of the page from ordinal pageStart (clamped,
    // see grid_pages.h) follow, a block at a time.
    void startEvaluation(bool perPeriodResults, EvaluationEvents events, int pageStart = 1);
    // The columns of another page of the history grid alone, once the list has its results;
    // until then the list is evaluated again with them.
    void startPageEvaluation(int pageStart, EvaluationEvents events);
    bool evaluating() const { return evaluating_; }
    void cancelEvaluation();
    void setPoster(Poster poster) { poster_ = std::move(poster); }

private:
    // The services work on the session's state.
    friend class BookService;
    friend class CalculationService;
    friend class DrawService;
    friend class OnlineService;
    friend class SearchService;

    // Gathers what one operation changes and tells the observers once, when the outermost batch
    // of the operation ends; a change marked outside any batch is told at once. The history and
    // the book are found changed by their versions, the rest is marked where it happens.
    class ChangeBatch {
    public:
        explicit ChangeBatch(Workbench& workbench);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        Workbench& workbench_;
    };
    void markChanged(Changes changes);
    void tellObservers();
    std::uint64_t historyVersion() const { return store_ ? store_->historyVersion() : 0; }
    // The busy rule: a change of the history or the book throws BusyError while an online update
    // runs.
    void refuseWhileUpdating() const;

    TableEvaluationOptions tableOptions(bool perPeriod) const;
    // Stops the running evaluation; cancelEvaluation also forgets that the list has results.
    void stopEvaluation();
    // The list's evaluation with write-back (list) and the columns of the page from pageStart
    // (with one), in that order, on the pool; the job running is stopped already.
    void startEvaluationJob(bool list, std::optional<int> pageStart, EvaluationEvents events);
    void applyEvaluation(TableEvaluation&& result);
    DeletionOutcome compactAfter(int deleted);
    void bookChanged();
    // The compiled forms of formulas about to be listed: those of the formulas listed now (and of
    // one just typed) are taken over, the others compiled.
    std::shared_ptr<const CompiledFormulas> compileReusing(const std::vector<FormulaRecord>& formulas) const;
    // Posts to the owning thread what a job of slot hands back, each event run only while the
    // job of generation is still the slot's current one.
    Poster toOwnerWhileCurrent(const JobSlot& slot, std::uint64_t generation) const;
    SettingsStore& settingsStore_;
    SettingsService settings_;
    std::unique_ptr<WorkerPool> pool_;
    JobSlot search_;
    JobSlot evaluation_;
    bool evaluating_ = false;
    JobSlot past_;
    JobSlot backtest_;
    bool listEvaluated_ = false; // the list holds the results of its latest evaluation
    Poster poster_;

    std::optional<Store> store_;
    HistoryHandle snapshot_;
    std::uint64_t snapshotVersion_ = 0;
    std::uint64_t bookVersion_ = 0;
    int position_ = 1;
    bool killFlag_ = true;
    FormulaList list_;
    // The list's formulas compiled, in list order, shared with the jobs that evaluate them.
    std::shared_ptr<const CompiledFormulas> compiled_ = std::make_shared<const CompiledFormulas>();
    std::optional<std::pair<std::string, Program>> typedProgram_;
    ListObserver listObserver_;
    std::vector<EvaluatedFormula> lastEvaluated_;

    std::vector<WorkbenchObserver*> observers_;
    int batchDepth_ = 0;
    Changes pending_;
    std::uint64_t batchHistoryVersion_ = 0; // at the start of the outermost batch
    std::uint64_t batchBookVersion_ = 0;
    const Store* batchStore_ = nullptr;

    ExportService exports_{*this};
    OnlineService online_{*this};
    CalculationService calculation_{*this};
    SearchService search_service_{*this};
    DrawService draws_{*this};
    BookService book_{*this};
};

} // namespace kestrel

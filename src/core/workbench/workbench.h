#pragma once
// The session both front ends drive: the open store and the settings, the history in columns,
// the formula book's version, the current position, sense and formula list, the job slots of the
// pool, what changed (told to its observers once per operation) and the busy rule. Each feature
// is a service beside it that works on this state as a friend: the draws, the book, the
// evaluation, the calculations, the search, the exports and the online updates. The window and
// the command line hold the session, reach the services through it, and format the answers.
//
// Not thread-safe: one owning thread calls it. Long jobs run on its worker pool and hand their
// results back through the poster, to be applied on the owning thread.

#include "core/book/formula_list.h"
#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/table_evaluation.h"
#include "core/evaluate/worker_pool.h"
#include "core/store/settings.h"
#include "core/store/store.h"
#include "core/workbench/book_service.h"
#include "core/workbench/calculation_service.h"
#include "core/workbench/changes.h"
#include "core/workbench/deletion_outcome.h"
#include "core/workbench/draw_service.h"
#include "core/workbench/evaluation_service.h"
#include "core/workbench/export_service.h"
#include "core/workbench/online_service.h"
#include "core/workbench/search_service.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

// Told before and after every rebuild of the current list, so that views never read it half-way.
struct ListObserver {
    std::function<void()> aboutToChange;
    std::function<void()> changed;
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
    SearchService& search() { return searchService_; }
    DrawService& draws() { return draws_; }
    BookService& book() { return book_; }
    EvaluationService& evaluation() { return evaluationService_; }
    const EvaluationService& evaluation() const { return evaluationService_; }
    const SearchService& search() const { return searchService_; }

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

    void setPoster(Poster poster) { poster_ = std::move(poster); }

private:
    // The services work on the session's state.
    friend class BookService;
    friend class CalculationService;
    friend class DrawService;
    friend class EvaluationService;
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

    DeletionOutcome compactAfter(int deleted);
    void bookChanged();
    // Drops the evaluation running and the list's results (see EvaluationService).
    void cancelEvaluation();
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
    JobSlot past_;
    JobSlot backtest_;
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

    std::vector<WorkbenchObserver*> observers_;
    int batchDepth_ = 0;
    Changes pending_;
    std::uint64_t batchHistoryVersion_ = 0; // at the start of the outermost batch
    std::uint64_t batchBookVersion_ = 0;
    const Store* batchStore_ = nullptr;

    ExportService exports_{*this};
    OnlineService online_{*this};
    CalculationService calculation_{*this};
    SearchService searchService_{*this};
    DrawService draws_{*this};
    BookService book_{*this};
    EvaluationService evaluationService_{*this};
};

} // namespace kestrel

// The workbench's store and its history: opening, typed and imported draws, deletions with
// their compaction, the columnar snapshot and the history text export.

#include "core/workbench/workbench.h"

#include "core/history/draw_import.h"
#include "core/history/history_maintenance.h"
#include "core/history/manual_entry.h"

namespace kestrel {
namespace {

const std::vector<DrawRecord> kNoHistory;

} // namespace

Workbench::Workbench(SettingsStore& settingsStore, int threads)
    : settingsStore_(settingsStore), settings_(settingsStore), pool_(std::make_unique<WorkerPool>(threads)) {
    settings_.setChangeListener([this] { markChanged(Change::Settings); });
}

Workbench::~Workbench() {
    observers_.clear(); // nothing is told while the workbench goes
    online_.stop();
    // Jobs on the pool work on copies of their inputs, but post back through members: stop them
    // and wait for the pool before the members go.
    search_.cancel();
    evaluation_.cancel();
    past_.cancel();
    backtest_.cancel();
    pool_.reset();
}

void Workbench::open(const std::filesystem::path& dataDir) {
    const ChangeBatch batch(*this);
    online_.stop();
    cancelEvaluation();
    calculation_.reset();
    store_.reset();
    store_.emplace(Store::open(dataDir));
    position_ = 1;
    ++bookVersion_;
    reloadList();
}

Workbench::Poster Workbench::toOwnerWhileCurrent(const JobSlot& slot, std::uint64_t generation) const {
    return [&slot, post = poster_, generation](std::function<void()> event) {
        post([&slot, generation, event = std::move(event)] {
            if (slot.isCurrent(generation))
                event();
        });
    };
}

Store& Workbench::openStore() {
    if (!store_)
        throw StoreError("数据库没有打开");
    return *store_;
}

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
    return proposeNextPeriod(history());
}

Parsed<DrawRecord> Workbench::storeDraw(std::string_view periodText, std::string_view dateText,
                                        std::span<const std::string> numberTexts) {
    const ChangeBatch batch(*this);
    if (updatingOnline())
        return Parsed<DrawRecord>::failure(kOnlineUpdateBusyMessage);
    cancelEvaluation();
    return storeManualDraw(openStore(), periodText, dateText, numberTexts);
}

Parsed<int> Workbench::importDraws(const std::filesystem::path& file) {
    const ChangeBatch batch(*this);
    if (updatingOnline())
        return Parsed<int>::failure(kOnlineUpdateBusyMessage);
    Parsed<int> stored = importDrawFile(openStore(), file);
    // The evaluation running reads a snapshot of its own; only a changed history makes it stale.
    if (stored)
        cancelEvaluation();
    return stored;
}

int Workbench::deleteLastDraw() {
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
    cancelEvaluation();
    return kestrel::deleteLastDraws(openStore(), 1);
}

DeletionOutcome Workbench::deleteLastDraws(int count) {
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
    cancelEvaluation();
    // A count of 0 or less deletes nothing; the command still ends with its compaction.
    const int deleted = kestrel::deleteLastDraws(openStore(), count);
    DeletionOutcome outcome = compactAfter(deleted);
    reloadList();
    return outcome;
}

DeletionOutcome Workbench::deleteDrawsAfter(std::int64_t keepThrough) {
    const ChangeBatch batch(*this);
    refuseWhileUpdating();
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
        outcome.compactionWarning = std::string("删除已经完成，只是压缩数据库文件失败，文件暂时没有变小"
                                                "（请腾出磁盘空间，下次删除时会再压缩）。") +
                                    e.what();
    }
    return outcome;
}

} // namespace kestrel

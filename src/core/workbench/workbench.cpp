// The session: the open store and its history in columns, the current position and the book's
// version, the deletions' compaction, and the job slots' posting back to the owning thread.

#include "core/workbench/workbench.h"

#include <stdexcept>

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

void Workbench::bookChanged() {
    ++bookVersion_;
}

void Workbench::setPosition(int position) {
    if (position < 1 || position > kPositionCount)
        throw std::out_of_range("position");
    const ChangeBatch batch(*this);
    position_ = position;
    reloadList();
}

} // namespace kestrel

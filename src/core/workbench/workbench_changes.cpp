// What changed, told to the workbench's observers once per operation, and the busy rule.

#include "core/workbench/workbench.h"

#include <algorithm>
#include <utility>

namespace kestrel {

void Workbench::addObserver(WorkbenchObserver& observer) {
    observers_.push_back(&observer);
}

void Workbench::removeObserver(WorkbenchObserver& observer) {
    std::erase(observers_, &observer);
}

Workbench::ChangeBatch::ChangeBatch(Workbench& workbench) : workbench_(workbench) {
    if (workbench_.batchDepth_++ > 0)
        return;
    workbench_.batchHistoryVersion_ = workbench_.historyVersion();
    workbench_.batchBookVersion_ = workbench_.bookVersion_;
    workbench_.batchStore_ = workbench_.store();
}

Workbench::ChangeBatch::~ChangeBatch() {
    if (--workbench_.batchDepth_ > 0)
        return;
    Workbench& w = workbench_;
    if (w.store() != w.batchStore_ || w.historyVersion() != w.batchHistoryVersion_)
        w.pending_ |= Change::History;
    if (w.bookVersion_ != w.batchBookVersion_)
        w.pending_ |= Change::Book;
    // An observer's failure must not escape a destructor; the operation itself is done.
    try {
        w.tellObservers();
    } catch (...) {
    }
}

void Workbench::markChanged(Changes changes) {
    pending_ |= changes;
    if (batchDepth_ == 0)
        tellObservers();
}

void Workbench::tellObservers() {
    const Changes changes = std::exchange(pending_, Changes{});
    if (!changes.any())
        return;
    // An observer may add or remove observers while it is told.
    const std::vector<WorkbenchObserver*> observers = observers_;
    for (WorkbenchObserver* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->workbenchChanged(changes);
}

void Workbench::refuseWhileUpdating() const {
    if (updatingOnline())
        throw BusyError();
}

} // namespace kestrel

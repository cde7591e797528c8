// The workbench's past-period list: the selected formulas of the current list ranked period by
// period, on the pool or here and now, the latest results kept and Errarr written.

#include "core/analysis/error_value_table.h"
#include "core/workbench/workbench.h"

namespace kestrel {

void Workbench::keepPastPeriods(std::shared_ptr<const PastPeriods> results) {
    pastPeriods_ = std::move(results);
    if (!pastPeriods_->periods.empty())
        storePastTallies(openStore().db(), pastPeriods_->last);
}

std::shared_ptr<const PastPeriods> Workbench::pastPeriodsNow() {
    openStore();
    keepPastPeriods(std::make_shared<const PastPeriods>(
        computePastPeriods(snapshot(), position_, list_.formulas(), *compiled_, list_.flags().flags(), pool_.get())));
    return pastPeriods_;
}

bool Workbench::startPastPeriods(PastPeriodEvents events) {
    if (!store_ || !poster_ || computingPast_)
        return false;
    const JobSlot::Ticket ticket = past_.begin();
    computingPast_ = true;
    // The job works on copies, so the list may change while it runs; its results stay those of
    // the list and history it started from.
    auto formulas = std::make_shared<const std::vector<FormulaRecord>>(list_.formulas());
    std::shared_ptr<const CompiledFormulas> compiled = compiled_;
    auto selected = std::make_shared<const std::vector<bool>>(list_.flags().flags());
    auto shared = std::make_shared<const PastPeriodEvents>(std::move(events));
    const HistoryHandle history = snapshot();
    const int position = position_;
    const Poster toOwner = toOwnerWhileCurrent(past_, ticket.generation);

    pool_->post([this, formulas, compiled, selected, shared, history, position, toOwner, stop = ticket.stop] {
        PastOutcome outcome;
        try {
            outcome.results = std::make_shared<const PastPeriods>(
                computePastPeriods(history, position, *formulas, *compiled, *selected, pool_.get(), stop,
                                   [&](std::size_t done, std::size_t total) {
                                       if (shared->progress)
                                           toOwner([shared, done, total] { shared->progress(done, total); });
                                   }));
        } catch (const std::exception& e) {
            outcome.error = std::string("往期结果无法计算：") + e.what();
        }
        if (stop.stop_requested())
            return;
        toOwner([this, shared, outcome]() mutable {
            computingPast_ = false;
            if (outcome.results) {
                try {
                    keepPastPeriods(outcome.results);
                } catch (const std::exception& e) {
                    outcome.error = e.what();
                }
            }
            if (shared->finished)
                shared->finished(outcome);
        });
    });
    return true;
}

} // namespace kestrel

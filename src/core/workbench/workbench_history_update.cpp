// The online history update, driven page by page through the fetcher's replies.

#include "core/workbench/workbench.h"

#include <utility>

namespace kestrel {

bool Workbench::startHistoryUpdate(PageFetcher& fetcher, const HistoryUpdateRequest& request,
                                   HistoryUpdateEvents events) {
    // One online update at a time: they share the fetcher, and stopping one cancels its requests.
    if (!store_ || updatingOnline())
        return false;
    const std::string base = request.baseUrl.value_or(currentSettings().historyUrl);
    if (base.empty()) {
        HistoryUpdateOutcome outcome;
        outcome.message = kNoHistoryUrlMessage;
        if (events.finished)
            events.finished(outcome);
        return true;
    }
    historyUpdate_ = std::make_unique<HistoryUpdate>(*store_, base, request.years.value_or(currentSettings().years),
                                                     request.currentYear);
    historyFetcher_ = &fetcher;
    historyEvents_ = std::move(events);
    ++historyUpdateRun_;
    markChanged(Change::Busy);
    fetchNextHistoryPage();
    return true;
}

void Workbench::fetchNextHistoryPage() {
    const std::optional<std::string> address = historyUpdate_->nextAddress();
    if (!address) {
        const HistoryUpdateOutcome outcome = historyUpdate_->outcome();
        const HistoryUpdateEvents events = std::move(historyEvents_);
        {
            // Told before the end is reported, so that the views are current under its message.
            const ChangeBatch batch(*this);
            historyUpdate_.reset();
            historyFetcher_ = nullptr;
            markChanged(Change::Busy);
            // The draws went in page by page, before this batch began.
            if (outcome.historyChanged()) {
                markChanged(Change::History);
                cancelEvaluation();
                reloadList();
            }
        }
        if (events.finished)
            events.finished(outcome);
        return;
    }
    if (historyEvents_.pageRequested)
        historyEvents_.pageRequested(historyUpdate_->year());
    historyFetcher_->fetch(*address, kResultsPageLimits, [this, run = historyUpdateRun_](FetchReply reply) {
        if (run != historyUpdateRun_ || !historyUpdate_)
            return;
        historyUpdate_->pageArrived(reply);
        fetchNextHistoryPage();
    });
}

void Workbench::stopHistoryUpdate() {
    ++historyUpdateRun_;
    if (historyFetcher_)
        historyFetcher_->cancel();
    historyFetcher_ = nullptr;
    if (std::exchange(historyUpdate_, nullptr))
        markChanged(Change::Busy);
    historyEvents_ = {};
}

} // namespace kestrel

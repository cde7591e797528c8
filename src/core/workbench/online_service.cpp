// The online updates: the history update driven page by page through the fetcher's replies, and
// the formula file fetched in the background, then made the book.

#include "core/workbench/online_service.h"

#include "core/workbench/workbench.h"

#include <exception>
#include <string>
#include <utility>

namespace kestrel {

void OnlineService::stop() {
    stopHistoryUpdate();
    stopFormulaUpdate();
}

bool OnlineService::startHistoryUpdate(PageFetcher& fetcher, const HistoryUpdateRequest& request,
                                       HistoryUpdateEvents events) {
    // One online update at a time: they share the fetcher, and stopping one cancels its requests.
    if (!session_.store() || updating())
        return false;
    const std::string base = request.baseUrl.value_or(session_.currentSettings().historyUrl);
    if (base.empty()) {
        HistoryUpdateOutcome outcome;
        outcome.message = kNoHistoryUrlMessage;
        if (events.finished)
            events.finished(outcome);
        return true;
    }
    historyUpdate_ = std::make_unique<HistoryUpdate>(
        *session_.store(), base, request.years.value_or(session_.currentSettings().years), request.currentYear);
    historyFetcher_ = &fetcher;
    historyEvents_ = std::move(events);
    ++historyUpdateRun_;
    session_.markChanged(Change::Busy);
    fetchNextHistoryPage();
    return true;
}

void OnlineService::fetchNextHistoryPage() {
    const std::optional<std::string> address = historyUpdate_->nextAddress();
    if (!address) {
        const HistoryUpdateOutcome outcome = historyUpdate_->outcome();
        const HistoryUpdateEvents events = std::move(historyEvents_);
        {
            // Told before the end is reported, so that the views are current under its message.
            const Workbench::ChangeBatch batch(session_);
            historyUpdate_.reset();
            historyFetcher_ = nullptr;
            session_.markChanged(Change::Busy);
            // The draws went in page by page, before this batch began.
            if (outcome.historyChanged()) {
                session_.markChanged(Change::History);
                session_.cancelEvaluation();
                session_.reloadList();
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

void OnlineService::stopHistoryUpdate() {
    ++historyUpdateRun_;
    if (historyFetcher_)
        historyFetcher_->cancel();
    historyFetcher_ = nullptr;
    if (std::exchange(historyUpdate_, nullptr))
        session_.markChanged(Change::Busy);
    historyEvents_ = {};
}

bool OnlineService::startFormulaUpdate(PageFetcher& fetcher, std::function<void(const FormulaUpdateOutcome&)> finished,
                                       const std::optional<std::string>& url) {
    if (!session_.store() || updating())
        return false;
    const std::string address = url.value_or(session_.currentSettings().formulaUrl);
    if (address.empty()) {
        finished(formulaUrlMissing());
        return true;
    }
    formulaFetcher_ = &fetcher;
    session_.markChanged(Change::Busy);
    fetcher.fetch(address, kFormulaFileLimits,
                  [this, generation = formulaUpdateRun_, finished = std::move(finished)](FetchReply reply) {
                      if (generation != formulaUpdateRun_ || !session_.store())
                          return; // the store it was meant for is gone
                      FormulaUpdateOutcome outcome;
                      {
                          // Told before the end is reported, so that the views are current under its message.
                          const Workbench::ChangeBatch batch(session_);
                          formulaFetcher_ = nullptr;
                          session_.markChanged(Change::Busy);
                          // The reply comes from the fetcher's event loop: a failure ends the update with a
                          // message, never an exception through that loop.
                          try {
                              outcome = storeDownloadedFormulas(session_.store_->db(), session_.store_->dataDir(),
                                                                reply, session_.position_, session_.killFlag_);
                              if (outcome.replaced) {
                                  session_.cancelEvaluation();
                                  session_.bookChanged();
                                  session_.reloadList();
                              }
                          } catch (const std::exception& e) {
                              if (!outcome.replaced)
                                  outcome = formulaUpdateFailed(e.what());
                              else
                                  outcome.message += std::string("\n（公式已保存，但未能重新计算：") + e.what() + "）";
                          }
                      }
                      finished(outcome);
                  });
    return true;
}

void OnlineService::stopFormulaUpdate() {
    ++formulaUpdateRun_;
    if (PageFetcher* fetcher = std::exchange(formulaFetcher_, nullptr)) {
        fetcher->cancel();
        session_.markChanged(Change::Busy);
    }
}

} // namespace kestrel

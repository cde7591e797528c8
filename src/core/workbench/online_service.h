#pragma once
// The online updates of the session: the draws missing from the history read from the results
// pages, and the formula file downloaded to become the book. One runs at a time (they share the
// fetcher, and stopping one cancels its requests); while one runs the session is busy and refuses
// changes of the history and the book.

#include "core/online/formula_download.h"
#include "core/online/history_update.h"
#include "core/online/page_fetcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrel {

class Workbench;

// An online history update: the base address of the results pages and the years to keep (the
// settings' when not given), and the current year.
struct HistoryUpdateRequest {
    std::optional<std::string> baseUrl;
    std::optional<int> years;
    int currentYear = 0;
};

// The callbacks of an online history update; each runs on the owning thread.
struct HistoryUpdateEvents {
    std::function<void(int year)> pageRequested;
    std::function<void(const HistoryUpdateOutcome&)> finished;
};

class OnlineService {
public:
    explicit OnlineService(Workbench& session) : session_(session) {}

    // Reads the results pages through fetcher, one at a time, and stores the draws missing from
    // the history (see HistoryUpdate); the events come on the thread the fetcher answers on. After
    // draws were stored the list is read again, so that the main refresh can follow. An update
    // without a base address ends at once with kNoHistoryUrlMessage. False (nothing started)
    // without a store or while an update runs; opening a store stops it.
    bool startHistoryUpdate(PageFetcher& fetcher, const HistoryUpdateRequest& request, HistoryUpdateEvents events);
    bool updatingHistory() const { return historyUpdate_ != nullptr; }
    // "公式在线更新": fetches the formula file (url, else the settings' FormulaUrl) and makes it the
    // book (storeDownloadedFormulas, starting with the kill flag); on success the list is read
    // again, every formula selected. finished runs once on the owning thread, at once when no
    // address is set. False, and nothing happens, without a store or while an update runs.
    // Opening a store drops a running one; its finished is then never called.
    bool startFormulaUpdate(PageFetcher& fetcher, std::function<void(const FormulaUpdateOutcome&)> finished,
                            const std::optional<std::string>& url = std::nullopt);
    bool updatingFormulas() const { return formulaFetcher_ != nullptr; }
    bool updating() const { return updatingHistory() || updatingFormulas(); }

    // Stops whichever update runs: its finished event does not come, a reply still on its way is
    // ignored.
    void stop();

private:
    // Asks for the update's next page, or ends it when it is over.
    void fetchNextHistoryPage();
    void stopHistoryUpdate();
    void stopFormulaUpdate();

    Workbench& session_;
    std::unique_ptr<HistoryUpdate> historyUpdate_;
    PageFetcher* historyFetcher_ = nullptr;
    HistoryUpdateEvents historyEvents_;
    std::uint64_t historyUpdateRun_ = 0;    // replies of an earlier run are dropped
    PageFetcher* formulaFetcher_ = nullptr; // while a formula update waits for its file
    std::uint64_t formulaUpdateRun_ = 0;    // replies of an earlier run are dropped
};

} // namespace kestrel

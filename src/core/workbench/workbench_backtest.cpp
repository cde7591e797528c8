// The workbench's walk-forward backtest of the next-period calculation, here and now or on the
// pool; a run whose history or formula book changed before it ended is dropped as stale.

#include "core/workbench/workbench.h"

namespace kestrel {
namespace {

// Replaces the results when the history version or the book version at the end differs from the
// one taken at the start.
constexpr const char* kStaleMessage = "回测期间开奖历史或公式已经改变，结果作废，请重新回测";

} // namespace

Parsed<Backtest> Workbench::backtestNow(const BacktestRequest& request) {
    const std::vector<PositionBook> book = predictionBook(request.prediction.upto);
    return runBacktest(history(), snapshot(), book, request, statisticsOptions(settings_.current()), pool_.get());
}

bool Workbench::startBacktest(const BacktestRequest& request, BacktestEvents events) {
    // Without a store, without a poster to reach the owning thread, or while a backtest runs:
    // false, and nothing is started.
    if (!store_ || !poster_ || backtesting_)
        return false;
    // The job works on copies of the book and the history of the moment.
    auto book = std::make_shared<const std::vector<PositionBook>>(predictionBook(request.prediction.upto));
    auto draws = std::make_shared<const std::vector<DrawRecord>>(history());
    const HistoryHandle columns = snapshot();
    const StatisticsOptions window = statisticsOptions(settings_.current());
    // Taken now, compared on the owning thread when the run ends.
    const std::uint64_t historyVersion = store_->historyVersion();
    const std::uint64_t bookVersion = bookVersion_;
    auto shared = std::make_shared<const BacktestEvents>(std::move(events));
    // A new generation: toOwner drops every event posted after the slot has been cancelled or has
    // begun another run.
    const JobSlot::Ticket ticket = backtest_.begin();
    backtesting_ = true;
    const Poster toOwner = toOwnerWhileCurrent(backtest_, ticket.generation);

    pool_->post([this, request, book, draws, columns, window, shared, toOwner, historyVersion, bookVersion,
                 stop = ticket.stop] {
        BacktestOutcome outcome;
        try {
            Parsed<Backtest> run = runBacktest(
                *draws, columns, *book, request, window, pool_.get(), stop, [&](std::size_t done, std::size_t total) {
                    if (shared->progress)
                        toOwner([shared, done, total] { shared->progress(done, total); });
                });
            if (run)
                outcome.results = std::make_shared<const Backtest>(std::move(*run.value));
            else
                outcome.error = run.error;
        } catch (const std::exception& e) {
            outcome.error = std::string("回测无法完成：") + e.what();
        }
        // A stopped run posts nothing, not even finished; cancelBacktest has already cleared
        // backtesting_.
        if (stop.stop_requested())
            return;
        toOwner([this, shared, outcome, historyVersion, bookVersion]() mutable {
            // Cleared before finished runs, so that callback can start another backtest.
            backtesting_ = false;
            // Example: a draw added during the run raises historyVersion, so even a successful run
            // ends with no results and kStaleMessage.
            if (!store_ || store_->historyVersion() != historyVersion || bookVersion_ != bookVersion) {
                outcome.results.reset();
                outcome.error = kStaleMessage;
            }
            if (shared->finished)
                shared->finished(outcome);
        });
    });
    return true;
}

void Workbench::cancelBacktest() {
    backtest_.cancel();
    backtesting_ = false;
}

} // namespace kestrel

// The session's calculations over the formula book: the next-period calculation, its
// walk-forward backtest (a run whose history or formula book changed before it ended is dropped as
// stale) and the past-period list (the latest results kept and Errarr written).

#include "core/workbench/calculation_service.h"

#include "core/analysis/error_value_table.h"
#include "core/formula/formula_table.h"
#include "core/store/database.h"
#include "core/workbench/workbench.h"

namespace kestrel {

namespace {

// This replaces the results of a backtest whose history version or book version moved between its
// start and its arrival.
constexpr const char* kStaleMessage = "回测期间开奖历史或公式已经改变，结果作废，请重新回测";

} // namespace

std::vector<PositionBook> CalculationService::predictionBook(int upto) {
    Store& store = session_.openStore();
    // The selection flags belong to the list shown: the current position counts its selected
    // formulas, every other position all of its formulas.
    std::vector<PositionBook> book;
    // upto is clamped to 1..kPositionCount: an upto of 0 still yields position 1, and any upto
    // above kPositionCount yields every position.
    for (int p = 1; p <= std::clamp(upto, 1, kPositionCount); ++p) {
        if (p == session_.position_)
            book.push_back({session_.list_.formulas(), session_.list_.flags().flags()});
        else
            book.push_back({loadFormulas(store.db(), p), {}});
    }
    return book;
}

Parsed<Prediction> CalculationService::predict(const PredictionRequest& request) {
    const std::vector<PositionBook> book = predictionBook(request.upto);
    Store& store = session_.openStore();
    Parsed<Prediction> prediction =
        kestrel::predict(session_.history(), session_.snapshot(), book, request,
                         statisticsOptions(session_.currentSettings()), session_.pool_.get());
    // Nothing is written for a failed prediction.
    if (prediction) {
        // Each position's refill is its own savepoint inside one transaction: one write to disk.
        Transaction tx(store.db());
        for (const Tally& tally : prediction.value->tallies)
            storeErrorValues(store.db(), tally);
        tx.commit();
    }
    return prediction;
}

Parsed<Backtest> CalculationService::backtestNow(const BacktestRequest& request) {
    const std::vector<PositionBook> book = predictionBook(request.prediction.upto);
    return runBacktest(session_.history(), session_.snapshot(), book, request,
                       statisticsOptions(session_.currentSettings()), session_.pool_.get());
}

bool CalculationService::startBacktest(const BacktestRequest& request, BacktestEvents events) {
    // Nothing starts without a store, without a poster to bring the results back, or while a
    // backtest runs.
    if (!session_.store_ || !session_.poster_ || backtesting_)
        return false;
    // The job works on copies of the book and the history of the moment.
    auto book = std::make_shared<const std::vector<PositionBook>>(predictionBook(request.prediction.upto));
    auto draws = std::make_shared<const std::vector<DrawRecord>>(session_.history());
    const HistoryHandle columns = session_.snapshot();
    const StatisticsOptions window = statisticsOptions(session_.currentSettings());
    // These versions are compared again when the result arrives, to tell a stale run.
    const std::uint64_t historyVersion = session_.store_->historyVersion();
    const std::uint64_t bookVersion = session_.bookVersion_;
    auto shared = std::make_shared<const BacktestEvents>(std::move(events));
    // begin hands out a generation and a stop token. The poster below is tied to that generation.
    const JobSlot::Ticket ticket = session_.backtest_.begin();
    backtesting_ = true;
    const Workbench::Poster toOwner = session_.toOwnerWhileCurrent(session_.backtest_, ticket.generation);

    // The job captures only the copies made above, plus this for the pool and the posts back.
    session_.pool_->post([this, request, book, draws, columns, window, shared, toOwner, historyVersion, bookVersion,
                          stop = ticket.stop] {
        BacktestOutcome outcome;
        try {
            Parsed<Backtest> run =
                runBacktest(*draws, columns, *book, request, window, session_.pool_.get(), stop,
                            [&](std::size_t done, std::size_t total) {
                                // Each progress call is posted to the owning thread; the callbacks
                                // are never run on the pool.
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
        // A stopped job posts nothing, so no finished event follows a cancelBacktest or a reset.
        if (stop.stop_requested())
            return;
        // This runs on the owning thread. For example, a draw imported during the run changes
        // historyVersion, and then even a successful run is reported as stale with no results.
        toOwner([this, shared, outcome, historyVersion, bookVersion]() mutable {
            // backtesting_ is cleared before finished runs, so the callback can start another
            // backtest.
            backtesting_ = false;
            if (!session_.store_ || session_.store_->historyVersion() != historyVersion ||
                session_.bookVersion_ != bookVersion) {
                outcome.results.reset();
                outcome.error = kStaleMessage;
            }
            if (shared->finished)
                shared->finished(outcome);
        });
    });
    return true;
}

void CalculationService::cancelBacktest() {
    // Once cancelled, the job sees its stop token and posts nothing, so backtesting_ is cleared
    // here instead.
    session_.backtest_.cancel();
    backtesting_ = false;
}

void CalculationService::keepPastPeriods(std::shared_ptr<const PastPeriods> results) {
    pastPeriods_ = std::move(results);
    // Results with no periods are still kept; only Errarr is left untouched.
    if (!pastPeriods_->periods.empty())
        storePastTallies(session_.openStore().db(), pastPeriods_->last);
}

std::shared_ptr<const PastPeriods> CalculationService::pastPeriodsNow() {
    session_.openStore();
    keepPastPeriods(std::make_shared<const PastPeriods>(
        computePastPeriods(session_.snapshot(), session_.position_, session_.list_.formulas(), *session_.compiled_,
                           session_.list_.flags().flags(), session_.pool_.get())));
    return pastPeriods_;
}

bool CalculationService::startPastPeriods(PastPeriodEvents events) {
    if (!session_.store_ || !session_.poster_ || computingPast_)
        return false;
    const JobSlot::Ticket ticket = session_.past_.begin();
    // computingPast_ stays true until the finished post runs, or until reset.
    computingPast_ = true;
    // The job works on copies, so the list may change while it runs; its results stay those of
    // the list and history it started from.
    auto formulas = std::make_shared<const std::vector<FormulaRecord>>(session_.list_.formulas());
    // The compiled formulas are shared, not copied: the pointer keeps the same set alive for the
    // job.
    std::shared_ptr<const CompiledFormulas> compiled = session_.compiled_;
    auto selected = std::make_shared<const std::vector<bool>>(session_.list_.flags().flags());
    auto shared = std::make_shared<const PastPeriodEvents>(std::move(events));
    const HistoryHandle history = session_.snapshot();
    const int position = session_.position_;
    const Workbench::Poster toOwner = session_.toOwnerWhileCurrent(session_.past_, ticket.generation);

    session_.pool_->post([this, formulas, compiled, selected, shared, history, position, toOwner, stop = ticket.stop] {
        PastOutcome outcome;
        try {
            outcome.results = std::make_shared<const PastPeriods>(
                computePastPeriods(history, position, *formulas, *compiled, *selected, session_.pool_.get(), stop,
                                   [&](std::size_t done, std::size_t total) {
                                       if (shared->progress)
                                           toOwner([shared, done, total] { shared->progress(done, total); });
                                   }));
        } catch (const std::exception& e) {
            outcome.error = std::string("往期结果无法计算：") + e.what();
        }
        if (stop.stop_requested())
            return;
        // keepPastPeriods sets pastPeriods_ before writing Errarr. A failed write therefore keeps
        // the results and reports the error beside them.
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

void CalculationService::reset() {
    // Both jobs are cancelled and their flags cleared, so neither can deliver results from the
    // store being left.
    session_.past_.cancel();
    computingPast_ = false;
    pastPeriods_.reset();
    cancelBacktest();
}

} // namespace kestrel

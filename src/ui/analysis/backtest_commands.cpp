/*
 * Wires the command panel's backtest button to the backtest window: with a book open, the button
 * asks the calculation variant to choose a request, open shows the window with it, and the
 * window's start and stop signals drive the workbench's backtest, whose progress and finish events
 * come back to the window. The window is created on first open and reused afterwards.
 */
#include "ui/analysis/backtest_commands.h"

#include "core/workbench/workbench.h"
#include "ui/analysis/backtest_window.h"
#include "ui/analysis/calculation_variant.h"
#include "ui/common/command_panel.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"

#include <QPushButton>

namespace kestrel::ui {

BacktestCommands::BacktestCommands(Workbench& workbench, CommandPanel& panel, CalculationVariant& variant,
                                   QWidget* window)
    : QObject(window), workbench_(workbench), variant_(variant), owner_(window) {
    setObjectName(QStringLiteral("BacktestCommands"));
    connect(panel.backtestButton(), &QPushButton::clicked, this, [this] {
        if (workbench_.isOpen())
            variant_.choose([this](const PredictionRequest& request) { open(request); });
    });
}

void BacktestCommands::open(const PredictionRequest& request) {
    if (!window_) {
        window_ = new BacktestWindow(owner_);
        connect(window_, &BacktestWindow::startRequested, this, &BacktestCommands::start);
        connect(window_, &BacktestWindow::stopRequested, this, &BacktestCommands::stop);
    }
    // A run of the calculation chosen before is not this one's.
    if (window_->running())
        stop();
    window_->setRequest(request);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void BacktestCommands::start() {
    // Nothing starts without a window, an open book, or while a backtest is already running.
    if (!window_ || !workbench_.isOpen() || workbench_.calculation().backtesting())
        return;
    BacktestEvents events;
    events.progress = [this](std::size_t done, std::size_t total) { window_->showProgress(done, total); };
    events.finished = [this](const BacktestOutcome& outcome) { ended(outcome); };
    try {
        // A false return starts nothing, so the window stays idle.
        if (workbench_.calculation().startBacktest(window_->request(), std::move(events)))
            window_->showRunning();
    } catch (const std::exception& e) {
        // A formula table that cannot be read: nothing runs.
        MessageBox::warning(window_, QString::fromUtf8(kStoreErrorTitle), toQString(e.what()));
    }
}

// Cancels even when nothing runs, and puts the window back to idle.
void BacktestCommands::stop() {
    workbench_.calculation().cancelBacktest();
    if (window_)
        window_->showIdle();
}

// An error and results can both arrive; the warning is shown before the results.
void BacktestCommands::ended(const BacktestOutcome& outcome) {
    window_->showIdle();
    if (outcome.error)
        MessageBox::warning(window_, QString::fromUtf8(kBacktestTitle), toQString(*outcome.error));
    if (outcome.results)
        window_->showResults(outcome.results);
}

} // namespace kestrel::ui

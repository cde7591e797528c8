#pragma once
// "历史回测": the calculation the command panel chooses (for the walk, after the sort window) is
// tested period by period in the backtest window; the run goes on the workbench's pool, its
// progress in the window's bar, and stops when asked or when the window closes.

#include <QObject>

class QWidget;

namespace kestrel {
class Workbench;
struct BacktestOutcome;
struct PredictionRequest;
} // namespace kestrel

namespace kestrel::ui {

class BacktestWindow;
class CalculationVariant;
class CommandPanel;

class BacktestCommands : public QObject {
    Q_OBJECT
public:
    // Connects the panel's command; owned by window, over which the backtest window opens.
    BacktestCommands(Workbench& workbench, CommandPanel& panel, CalculationVariant& variant, QWidget* window);

    // Null until first opened.
    BacktestWindow* backtestWindow() const { return window_; }

private:
    void open(const PredictionRequest& request);
    void start();
    void stop();
    void ended(const BacktestOutcome& outcome);

    Workbench& workbench_;
    CalculationVariant& variant_;
    QWidget* owner_;
    BacktestWindow* window_ = nullptr;
};

} // namespace kestrel::ui

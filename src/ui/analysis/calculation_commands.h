#pragma once
// "计算公式(&C)": the next-period calculation of the positions up to the current one, by the
// selected formulas or the best-formula walk, from the latest draw or a given period, shown in
// the error-value window.

#include "core/analysis/prediction.h"

#include <QObject>
#include <optional>

class QWidget;

namespace kestrel {
class Workbench;
}

namespace kestrel::ui {

class CommandPanel;
class ErrorValueWindow;
class SortSettingsWindow;

class CalculationCommands : public QObject {
    Q_OBJECT
public:
    // Connects the panel's command; owned by window, over which the other windows open.
    CalculationCommands(Workbench& workbench, CommandPanel& panel, QWidget* window);

    // Null until first needed.
    SortSettingsWindow* sortWindow() const { return sortWindow_; }
    ErrorValueWindow* errorValueWindow() const { return errorValues_; }

private:
    void calculate();
    // The request the main window's choices make, or nothing after telling why not.
    std::optional<PredictionRequest> requestFromChoices();
    void sortSettingsAccepted();
    void run(const PredictionRequest& request);

    Workbench& workbench_;
    CommandPanel& panel_;
    QWidget* window_;
    SortSettingsWindow* sortWindow_ = nullptr;
    ErrorValueWindow* errorValues_ = nullptr;
    // The best-formula request waiting for the sort window's answer.
    std::optional<PredictionRequest> pending_;
};

} // namespace kestrel::ui

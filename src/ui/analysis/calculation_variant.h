#pragma once
// The variant of the next-period calculation the command panel chooses: the positions up to the
// current one, the method, the period verified and, for the best-formula walk, the sort window's
// keys and K (window-modal; closing it drops the choice). One for the main window, shared by
// "计算公式(&C)" and "历史回测", so the sort window shows the last choices of either.

#include "core/analysis/prediction.h"

#include <QObject>
#include <functional>
#include <optional>

class QWidget;

namespace kestrel {
class Workbench;
}

namespace kestrel::ui {

class CommandPanel;
class SortSettingsWindow;

class CalculationVariant : public QObject {
    Q_OBJECT
public:
    // Owned by window, over which the sort window opens.
    CalculationVariant(Workbench& workbench, CommandPanel& panel, QWidget* window);

    // Reads the panel and calls chosen with the request: at once for the selected formulas, once
    // the sort window is accepted for the walk. A period that is no period is refused with a message.
    void choose(std::function<void(const PredictionRequest&)> chosen);

    // Null until first needed.
    SortSettingsWindow* sortWindow() const { return sortWindow_; }

private:
    std::optional<PredictionRequest> fromPanel();
    void sortSettingsAccepted();

    Workbench& workbench_;
    CommandPanel& panel_;
    QWidget* window_;
    SortSettingsWindow* sortWindow_ = nullptr;
    // The walk's request waiting for the sort window's answer, and where it goes.
    std::optional<PredictionRequest> pending_;
    std::function<void(const PredictionRequest&)> chosen_;
};

} // namespace kestrel::ui

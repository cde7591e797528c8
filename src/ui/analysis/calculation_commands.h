#pragma once
// "计算公式(&C)": the next-period calculation of the positions up to the current one, by the
// selected formulas or the best-formula walk, from the latest draw or a given period, shown in
// the error-value window; the exports of that window and of its detailed result list.

#include "core/analysis/prediction.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace kestrel {
class Workbench;
}

namespace kestrel::ui {

class CommandPanel;
class DetailListWindow;
class ErrorValueWindow;
class SortSettingsWindow;
class UrlOpener;

class CalculationCommands : public QObject {
    Q_OBJECT
public:
    // Connects the panel's command; owned by window, over which the other windows open. The
    // exported workbooks are shown through opener.
    CalculationCommands(Workbench& workbench, CommandPanel& panel, UrlOpener& opener, QWidget* window);

    // Null until first needed.
    SortSettingsWindow* sortWindow() const { return sortWindow_; }
    ErrorValueWindow* errorValueWindow() const { return errorValues_; }

signals:
    // Where an exported workbook went, for the status bar.
    void statusMessage(const QString& text);

private:
    void calculate();
    // The request the main window's choices make, or nothing after telling why not.
    std::optional<PredictionRequest> requestFromChoices();
    void sortSettingsAccepted();
    void run(const PredictionRequest& request);
    // ErrarrLei.xlsx of the error values shown; gongshi.xlsx of a detailed result list.
    void exportErrorValues();
    void exportDetails(DetailListWindow* list);
    void exportWith(QWidget* parent, const std::function<std::filesystem::path()>& write);

    Workbench& workbench_;
    CommandPanel& panel_;
    UrlOpener& opener_;
    QWidget* window_;
    SortSettingsWindow* sortWindow_ = nullptr;
    ErrorValueWindow* errorValues_ = nullptr;
    // The best-formula request waiting for the sort window's answer.
    std::optional<PredictionRequest> pending_;
};

} // namespace kestrel::ui

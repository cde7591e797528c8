#pragma once
// "计算公式(&C)": the next-period calculation of the positions up to the current one, by the
// selected formulas or the best-formula walk, from the latest draw or a given period, shown in
// the error-value window; the exports of that window and of its detailed result list.

#include "core/analysis/prediction.h"

#include <QObject>
#include <filesystem>
#include <functional>

class QWidget;

namespace kestrel {
class Workbench;
}

namespace kestrel::ui {

class CalculationVariant;
class CommandPanel;
class DetailListWindow;
class ErrorValueWindow;
class UrlOpener;

class CalculationCommands : public QObject {
    Q_OBJECT
public:
    // Connects the panel's command, whose request variant reads; owned by window, over which the
    // other windows open. The exported workbooks are shown through opener.
    CalculationCommands(Workbench& workbench, CommandPanel& panel, CalculationVariant& variant, UrlOpener& opener,
                        QWidget* window);

    // Null until first needed.
    ErrorValueWindow* errorValueWindow() const { return errorValues_; }

signals:
    // Where an exported workbook went, for the status bar.
    void statusMessage(const QString& text);

private:
    void calculate();
    void run(const PredictionRequest& request);
    // ErrarrLei.xlsx of the error values shown; code.xlsx of a detailed result list.
    void exportErrorValues();
    void exportDetails(DetailListWindow* list);
    void exportWith(QWidget* parent, const std::function<std::filesystem::path()>& write);

    Workbench& workbench_;
    CalculationVariant& variant_;
    UrlOpener& opener_;
    QWidget* window_;
    ErrorValueWindow* errorValues_ = nullptr;
};

} // namespace kestrel::ui

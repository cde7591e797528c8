/*
 * Wires the panel's calculate button to a prediction shown in an error-value window that is
 * created on first use. calculate lets the shared CalculationVariant build the request, possibly
 * only after the sort window is answered. run then predicts under a wait cursor, shows thrown
 * failures and parse errors as warnings, and otherwise fills and raises the window. The export
 * buttons of that window and of every detail list it opens go through exportWith, which writes a
 * workbook and emits where it went on statusMessage.
 */
#include "ui/analysis/calculation_commands.h"

#include "core/analysis/error_values.h"
#include "core/workbench/workbench.h"
#include "ui/analysis/calculation_variant.h"
#include "ui/analysis/detail_list_window.h"
#include "ui/analysis/error_value_window.h"
#include "ui/common/command_panel.h"
#include "ui/platform/workbook_export.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/wait_cursor.h"

#include <QPushButton>

namespace kestrel::ui {
namespace {

constexpr const char* kCalculateTitle = "计算公式";

} // namespace

CalculationCommands::CalculationCommands(Workbench& workbench, CommandPanel& panel, CalculationVariant& variant,
                                         UrlOpener& opener, QWidget* window)
    : QObject(window), workbench_(workbench), variant_(variant), opener_(opener), window_(window) {
    setObjectName(QStringLiteral("CalculationCommands"));
    connect(panel.calculateButton(), &QPushButton::clicked, this, &CalculationCommands::calculate);
}

void CalculationCommands::calculate() {
    // Nothing happens without an open workbench.
    if (!workbench_.isOpen())
        return;
    // The callback may run later, once the sort window is accepted, so run receives the request
    // only then.
    variant_.choose([this](const PredictionRequest& request) { run(request); });
}

void CalculationCommands::run(const PredictionRequest& request) {
    Parsed<Prediction> prediction;
    try {
        // The wait cursor is restored when the scope ends, including when predict throws.
        const WaitCursor wait;
        prediction = workbench_.calculation().predict(request);
    } catch (const std::exception& e) {
        // A table that cannot be read or ErrarrLei that cannot be written: nothing is shown.
        MessageBox::warning(window_, QString::fromUtf8(kStoreErrorTitle), toQString(e.what()));
        return;
    }
    if (!prediction) {
        // An unknown period is titled as a verification problem; every other parse error is titled
        // as a calculation problem.
        const bool unknownPeriod = prediction.error == kUnknownPeriodMessage;
        MessageBox::warning(window_, QString::fromUtf8(unknownPeriod ? kVerifyTitle : kCalculateTitle),
                            toQString(prediction.error));
        return;
    }
    // The window is created once and then reused. Its connections are made only here, so repeated
    // runs do not connect them twice.
    if (!errorValues_) {
        errorValues_ = new ErrorValueWindow(window_);
        connect(errorValues_->exportButton(), &QPushButton::clicked, this, &CalculationCommands::exportErrorValues);
        // Each detail list the window opens gets its export button wired. The list is captured so
        // its own formulas are the ones exported.
        connect(errorValues_, &ErrorValueWindow::detailsOpened, this, [this](DetailListWindow* list) {
            connect(list->exportButton(), &QPushButton::clicked, this, [this, list] { exportDetails(list); });
        });
    }
    {
        const WaitCursor wait;
        errorValues_->showResult(analyseErrorValues(*prediction), *prediction);
    }
    errorValues_->show();
    errorValues_->raise();
    errorValues_->activateWindow();
}

void CalculationCommands::exportErrorValues() {
    exportWith(errorValues_, [this] { return workbench_.exports().errorValues(errorValues_->values()); });
}

void CalculationCommands::exportDetails(DetailListWindow* list) {
    exportWith(list, [this, list] { return workbench_.exports().detailList(list->counted()); });
}

void CalculationCommands::exportWith(QWidget* parent, const std::function<std::filesystem::path()>& write) {
    // Export is refused while no workbench is open.
    if (!workbench_.isOpen())
        return;
    // The status message is emitted only when exportWorkbook reports a location.
    if (const std::optional<QString> where = exportWorkbook(parent, opener_, write))
        emit statusMessage(*where);
}

} // namespace kestrel::ui

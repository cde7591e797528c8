/*
 * Opens one formula's steps as a separate top-level window that deletes itself when closed. The
 * grid owns the model, and sheet() rebuilds the export from the model's steps.
 */
#include "ui/formula/formula_steps_window.h"

#include "core/export/list_sheets.h"
#include "ui/formula/formula_steps_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"

#include <QVBoxLayout>

namespace kestrel::ui {

FormulaStepsWindow::FormulaStepsWindow(StoredFormulaSteps steps, QWidget* parent)
    : QWidget(parent, Qt::Window), formulaChinese_(steps.formula.chinese) {
    setObjectName(QStringLiteral("FormulaStepsWindow"));
    setWindowTitle(QStringLiteral("公式计算步骤"));
    setAttribute(Qt::WA_DeleteOnClose);
    grid_ = new GridView(this);
    grid_->setObjectName(QStringLiteral("stepsGrid"));
    model_ = new FormulaStepsModel(toQString(formulaChinese_), std::move(steps.steps.periods), grid_);
    grid_->setModel(model_);
    grid_->setColumnTwips(FormulaStepsModel::columnTwips());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    // The window is sized to the grid's full width plus 24 for the margins, at a fixed height of
    // 500.
    resize(grid_->layoutWidth() + 24, 500);
}

Sheet FormulaStepsWindow::sheet() const {
    return stepsSheet(formulaChinese_, model_->steps());
}

} // namespace kestrel::ui

#include "ui/formula/formula_steps_window.h"

#include "ui/formula/formula_steps_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"

#include <QVBoxLayout>

namespace kestrel::ui {

FormulaStepsWindow::FormulaStepsWindow(StoredFormulaSteps steps, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FormulaStepsWindow"));
    setWindowTitle(QStringLiteral("公式计算步骤"));
    setAttribute(Qt::WA_DeleteOnClose);
    grid_ = new GridView(this);
    grid_->setObjectName(QStringLiteral("stepsGrid"));
    grid_->setModel(new FormulaStepsModel(toQString(steps.formula.gongshiCN), std::move(steps.steps.periods), grid_));
    grid_->setColumnTwips(FormulaStepsModel::columnTwips());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    resize(grid_->layoutWidth() + 24, 500);
}

} // namespace kestrel::ui

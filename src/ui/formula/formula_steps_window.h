#pragma once
// "公式计算步骤": one formula's calculation period by period, modeless beside the main window. It
// shows the history as it was when it opened and is gone when closed.

#include "core/export/spreadsheet.h"
#include "core/workbench/workbench.h"

#include <QWidget>

namespace kestrel::ui {

class FormulaStepsModel;
class GridView;

class FormulaStepsWindow : public QWidget {
    Q_OBJECT
public:
    FormulaStepsWindow(StoredFormulaSteps steps, QWidget* parent);

    GridView* grid() const { return grid_; }
    // The grid as a sheet, for its export.
    Sheet sheet() const;

private:
    GridView* grid_ = nullptr;
    FormulaStepsModel* model_ = nullptr;
    std::string formulaChinese_;
};

} // namespace kestrel::ui

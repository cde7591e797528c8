#pragma once
// "详细结果列表": the formulas the last calculation counted, window-modal over the error-value
// window and gone when closed.

#include "core/analysis/prediction.h"

#include <QDialog>
#include <vector>

namespace kestrel::ui {

class GridView;

class DetailListWindow : public QDialog {
    Q_OBJECT
public:
    DetailListWindow(std::vector<CountedFormula> counted, QWidget* parent);

    GridView* grid() const { return grid_; }

private:
    GridView* grid_ = nullptr;
};

} // namespace kestrel::ui

#pragma once
// "详细结果列表": the formulas the last calculation counted, window-modal over the error-value
// window and gone when closed.

#include "core/analysis/prediction.h"

#include <QDialog>
#include <vector>

class QPushButton;

namespace kestrel::ui {

class GridView;

class DetailListWindow : public QDialog {
    Q_OBJECT
public:
    DetailListWindow(std::vector<CountedFormula> counted, QWidget* parent);

    GridView* grid() const { return grid_; }
    // "导出数据(&E)", and what it exports: the formulas listed.
    QPushButton* exportButton() const { return export_; }
    const std::vector<CountedFormula>& counted() const { return counted_; }

private:
    std::vector<CountedFormula> counted_;
    GridView* grid_ = nullptr;
    QPushButton* export_ = nullptr;
};

} // namespace kestrel::ui

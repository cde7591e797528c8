/*
 * Builds the detailed result list dialog: a grid over its own copy of the counted formulas, sized
 * from the model's twip widths, with an export button that its creator connects. The dialog
 * deletes itself when closed, so a pointer to it must not be used afterwards.
 */
#include "ui/analysis/detail_list_window.h"

#include "ui/analysis/detail_list_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::ui {

DetailListWindow::DetailListWindow(std::vector<CountedFormula> counted, QWidget* parent)
    : QDialog(parent), counted_(std::move(counted)) {
    setObjectName(QStringLiteral("DetailListWindow"));
    setWindowTitle(QStringLiteral("详细结果列表"));
    setAttribute(Qt::WA_DeleteOnClose);
    grid_ = new GridView(this);
    grid_->setObjectName(QStringLiteral("detailGrid"));
    // The model gets its own copy of counted_; the window keeps the original for counted() when
    // exporting.
    grid_->setModel(new DetailListModel(counted_, grid_));
    grid_->setColumnTwips(DetailListModel::columnTwips());
    grid_->fitWidthToColumns();
    export_ = makeButton("cmdExport", QStringLiteral("导出数据(&E)"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(export_, 0, Qt::AlignRight);
    // The window is 24 pixels wider than the grid's minimum width to leave room for the margins.
    resize(grid_->minimumWidth() + 24, 500);
}

} // namespace kestrel::ui

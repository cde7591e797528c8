#include "ui/analysis/detail_list_window.h"

#include "ui/analysis/detail_list_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::ui {

DetailListWindow::DetailListWindow(std::vector<CountedFormula> counted, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DetailListWindow"));
    setWindowTitle(QStringLiteral("详细结果列表"));
    setAttribute(Qt::WA_DeleteOnClose);
    grid_ = new GridView(this);
    grid_->setObjectName(QStringLiteral("detailGrid"));
    grid_->setModel(new DetailListModel(std::move(counted), grid_));
    grid_->setColumnTwips(DetailListModel::columnTwips());
    grid_->fitWidthToColumns();
    QPushButton* exportList = makeButton("cmdExport", QStringLiteral("导出数据(&E)"), this);
    markLater(exportList);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(exportList, 0, Qt::AlignRight);
    resize(grid_->minimumWidth() + 24, 500);
}

} // namespace kestrel::ui

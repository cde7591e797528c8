/*
 * Builds one tab: a grid of the ranked numbers with the chart beside it on the first row, and a
 * grid of tab.counts spanning both columns below. A click on the rank grid goes straight to the
 * model's resortBy, which ignores columns outside 号码..留码Err值.
 */
#include "ui/analysis/error_value_page.h"

#include "ui/analysis/error_count_model.h"
#include "ui/analysis/error_value_chart.h"
#include "ui/analysis/error_value_model.h"
#include "ui/widgets/grid_view.h"

#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace kestrel::ui {
namespace {

// A titled frame around a grid of fixed column widths.
QGroupBox* framed(const QString& title, GridView* grid, QWidget* parent) {
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(grid);
    // framed is only called from the constructor's layout code, after setModel and setColumnTwips,
    // so the grid already has its columns and widths to fit to.
    grid->fitWidthToColumns();
    return frame;
}

} // namespace

ErrorValuePage::ErrorValuePage(const ErrorValueTab& tab, QWidget* parent) : QWidget(parent) {
    // The object name carries the position, e.g. position 3 gives errorValuePage3.
    setObjectName(QStringLiteral("errorValuePage%1").arg(tab.position));
    rankGrid_ = new GridView(this);
    rankGrid_->setObjectName(QStringLiteral("errorValueGrid"));
    rankModel_ = new ErrorValueModel(tab, this);
    rankGrid_->setModel(rankModel_);
    rankGrid_->setColumnTwips(ErrorValueModel::columnTwips());
    // A double click reports one click (the view keeps its second release to itself): one turn.
    connect(rankGrid_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& cell) { rankModel_->resortBy(cell.column()); });

    countGrid_ = new GridView(this);
    countGrid_->setObjectName(QStringLiteral("errorCountGrid"));
    countModel_ = new ErrorCountModel(tab.counts, this);
    countGrid_->setModel(countModel_);
    countGrid_->setColumnTwips(ErrorCountModel::columnTwips());

    chart_ = makeErrorValueChart(tab, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(framed(QStringLiteral("该类公式计算综合结果"), rankGrid_, this), 0, 0);
    layout->addWidget(chart_, 0, 1);
    layout->addWidget(framed(QStringLiteral("公式总计算结果情况统计"), countGrid_, this), 1, 0, 1, 2);
    // The chart column takes the spare width. The top row gets two parts of the spare height for
    // every one part given to the counts row.
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 2);
    layout->setRowStretch(1, 1);
}

} // namespace kestrel::ui

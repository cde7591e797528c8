#include "ui/history/history_panel.h"

#include "core/game/attributes.h"
#include "ui/history/draw_entry.h"
#include "ui/history/history_grid_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrel::ui {

HistoryPanel::HistoryPanel(QWidget* parent) : QWidget(parent) {
    grid_ = new GridView(this);
    grid_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid_->setColumnTwips(HistoryGridModel::columnTwips());
    grid_->setOtherColumnTwips(HistoryGridModel::kFormulaColumnTwips);
    grid_->fitWidthToColumns();
    grid_->freezeFirstColumn(); // the period stays in view beside thousands of formula columns
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* layout = flatLayout<QVBoxLayout>(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(makeEntryRow());
    layout->addWidget(makeCommands());
    entry_ = new DrawEntry(numbers_, date_, this);
}

void HistoryPanel::showLastRows() {
    // The last row comes as far up as the view goes: a view does not scroll past its end.
    const QAbstractItemModel* model = grid_->model();
    if (!model || model->rowCount() + 1 < 30)
        return;
    grid_->scrollToBottom();
    // Columns that came or went may show or hide the horizontal scroll bar only once the grid
    // is laid out again, which changes the height left for rows.
    QTimer::singleShot(0, grid_, &QTableView::scrollToBottom);
}

QWidget* HistoryPanel::makeEntryRow() {
    auto* box = new QWidget(this);
    auto* layout = flatLayout<QGridLayout>(box);
    layout->addWidget(new QLabel(QStringLiteral("手工输入已经开出的历史号码记录下一期:"), box), 0, 0, 1, 6);

    period_ = makeField("Text1", QStringLiteral("2007001"), box);
    date_ = makeField("Text4", QString(), box);
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16;
    period_->setMaximumWidth(fieldWidth);
    date_->setMaximumWidth(fieldWidth);
    layout->addWidget(new QLabel(QStringLiteral("期号："), box), 1, 0);
    layout->addWidget(period_, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("日期"), box), 1, 3);
    layout->addWidget(date_, 1, 4, 1, 2);

    layout->addWidget(new QLabel(QStringLiteral("开奖号："), box), 2, 0);
    for (int p = 1; p <= kPositionCount; ++p) {
        QLineEdit* number = makeField(QStringLiteral("txtIpt%1").arg(p), QString(), box);
        number->setAlignment(Qt::AlignCenter);
        number->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
        layout->addWidget(number, 2, p);
        numbers_[p - 1] = number;
    }
    layout->setColumnStretch(kPositionCount + 1, 1); // the row stays at the left when the panel widens
    return box;
}

QWidget* HistoryPanel::makeCommands() {
    auto* box = new QWidget(this);
    auto* layout = flatLayout<QVBoxLayout>(box);
    online_ = makeButton("Command21", QStringLiteral("开奖历史号在线更新(&O)"), box);
    online_->setToolTip(QStringLiteral("从官方服务器更新历史号码"));
    deleteLast_ = makeButton("Command3", QStringLiteral("删除最后历史(&D)"), box);
    exportText_ = makeButton("cmdLsdcTxt", QStringLiteral("历史号码导出文本文件(&X)"), box);
    for (QPushButton* button : {online_, deleteLast_, exportText_})
        layout->addWidget(button);
    return box;
}

} // namespace kestrel::ui

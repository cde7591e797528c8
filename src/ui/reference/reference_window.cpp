#include "ui/reference/reference_window.h"

#include "ui/reference/reference_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace kestrel::ui {

ReferenceWindow::ReferenceWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ReferenceWindow"));
    setWindowTitle(QStringLiteral("参数对照"));
    // The grid is a QTableView: the one wheel handler of the program scrolls it while it has the
    // focus, as every grid.
    grid_ = new GridView(this);
    grid_->setObjectName(QStringLiteral("ReferenceGrid"));
    model_ = new ReferenceModel(this);
    grid_->setModel(model_);
    std::vector<int> twips = ReferenceModel::columnTwips();
    // The position columns hold values up to 2^15 (2指数方): wide enough for five digits.
    const int fiveDigits = pixelsToTwips(grid_->fontMetrics().horizontalAdvance(QStringLiteral("32768")) + 12);
    for (int column = 1; column <= kPositionCount; ++column)
        twips[column] = std::max(twips[column], fiveDigits);
    grid_->setColumnTwips(std::move(twips));
    grid_->fitWidthToColumns();
    connect(grid_, &QAbstractItemView::clicked, this, &ReferenceWindow::copyCell);

    auto* layout = flatLayout<QVBoxLayout>(this);
    layout->addWidget(grid_);
    resize(grid_->minimumWidth(), 600);
}

void ReferenceWindow::showDraw(const std::optional<DrawRecord>& draw) {
    model_->setDraw(draw);
}

void ReferenceWindow::copyCell(const QModelIndex& cell) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    const QString text = cell.data().toString();
    if (!text.isEmpty())
        clipboard->setText(text);
}

void ReferenceWindow::keyPressEvent(QKeyEvent* event) {
    // A helper window: Escape puts it away, as it does a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kestrel::ui

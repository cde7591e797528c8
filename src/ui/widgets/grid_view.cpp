/*
 * Configures the program's grids to scroll vertically by whole rows and sideways by pixels, with
 * single selection and no editing, and maps twips column widths to pixels. setModel, afterReset
 * and both twips setters all end in applyColumnWidths, so the widths survive every model reset.
 * Resizes and geometry updates move the optional frozen-column overlay back over the first column.
 */
#include "ui/widgets/grid_view.h"

#include "ui/widgets/frozen_column.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

namespace kestrel::ui {

GridView::GridView(QWidget* parent) : QTableView(parent) {
    // The wheel moves a grid by whole rows, so the top row is always a whole row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font height plus 6 pixels, and the Fixed mode keeps the user from resizing
    // rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
}

void GridView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, &GridView::afterReset);
    // Widths are applied at once because the new model may already have columns. The overlay is
    // told only after the base holds the new model, so it reads that model.
    applyColumnWidths();
    if (frozen_)
        frozen_->modelChanged();
}

void GridView::freezeFirstColumn() {
    if (!frozen_)
        frozen_ = new FrozenColumn(this);
}

void GridView::resizeEvent(QResizeEvent* event) {
    // A grid showing its last row keeps showing it at its new height; the scroll range follows
    // the new size only once the view is laid out again.
    const QScrollBar* rows = verticalScrollBar();
    // A maximum of 0 means every row fits and there is no end to hold on to, so such a grid is not
    // treated as scrolled to the end.
    const bool atEnd = rows->maximum() > 0 && rows->value() == rows->maximum();
    QTableView::resizeEvent(event);
    if (atEnd)
        QTimer::singleShot(0, this, &QTableView::scrollToBottom);
    if (frozen_)
        frozen_->place();
}

void GridView::updateGeometries() {
    QTableView::updateGeometries();
    if (frozen_)
        frozen_->place();
}

void GridView::setColumnTwips(std::vector<int> twips) {
    columnTwips_ = std::move(twips);
    applyColumnWidths();
}

void GridView::setOtherColumnTwips(int twips) {
    horizontalHeader()->setDefaultSectionSize(twipsToPixels(twips));
    applyColumnWidths();
}

int GridView::layoutWidth() const {
    // Example: twips {1500, 0, 3000} add 100 + 0 + 200 pixels, plus two frame widths and the
    // scroll bar's preferred width. Columns beyond the twips layout are not counted.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int twips : columnTwips_)
        width += twipsToPixels(twips);
    return width;
}

void GridView::fitWidthToColumns() {
    setMinimumWidth(layoutWidth());
}

void GridView::afterReset() {
    applyColumnWidths();
    if (scrollToEndFrom_ > 0 && model()->rowCount() >= scrollToEndFrom_)
        scrollToBottom();
}

void GridView::applyColumnWidths() {
    for (int column = 0; column < static_cast<int>(columnTwips_.size()); ++column) {
        const int pixels = twipsToPixels(columnTwips_[column]);
        // Any width under 15 twips divides to 0 pixels and hides the column, just like an explicit
        // 0. Columns past the vector's end keep the header's default size.
        setColumnHidden(column, pixels == 0);
        if (pixels > 0)
            setColumnWidth(column, pixels);
    }
}

} // namespace kestrel::ui

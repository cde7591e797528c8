/*
 * Overlays the grid's first column with a second table view that shows only that column, so it
 * stays in place while the grid scrolls sideways. The proxy model filters the grid's model down to
 * column 0; scroll bars are linked both ways, resizes of column 0 and modelChanged call place, and
 * clicks are forwarded to the grid. modelChanged has to be called whenever the grid's model is
 * replaced, since only it rebinds the proxy.
 */
#include "ui/widgets/frozen_column.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>

namespace kestrel::ui {
namespace {

// Only the first column of the grid's model.
class FirstColumnModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsColumn(int column, const QModelIndex&) const override { return column == 0; }
};

} // namespace

FrozenColumn::FrozenColumn(QTableView* base) : QTableView(base), base_(base), firstColumn_(new FirstColumnModel(this)) {
    setObjectName(QStringLiteral("frozenColumn"));
    setModel(firstColumn_);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(base->verticalScrollMode());
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(base->verticalHeader()->defaultSectionSize());
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Stacking the grid's viewport under this view keeps the frozen column drawn above the grid's
    // own first column.
    base->viewport()->stackUnder(this);

    // Both views show the same rows at every moment.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, base->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(base->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(base->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == 0)
            place();
    });
    // A click on the frozen cell is a click on the grid's cell.
    connect(this, &QAbstractItemView::clicked, base,
            [base](const QModelIndex& cell) { emit base->clicked(base->model()->index(cell.row(), 0)); });
    modelChanged();
}

void FrozenColumn::modelChanged() {
    firstColumn_->setSourceModel(base_->model());
    place();
}

void FrozenColumn::place() {
    // The overlay is hidden when the grid has no model, no columns or a hidden first column.
    const bool shown = base_->model() && base_->model()->columnCount() > 0 && !base_->isColumnHidden(0);
    setVisible(shown);
    if (!shown)
        return;
    setColumnWidth(0, base_->columnWidth(0));
    horizontalHeader()->setFixedHeight(base_->horizontalHeader()->height());
    // Starts right of the grid's frame and its row header, if visible, and covers the viewport
    // plus the header height so its own header lines up.
    const int left =
        base_->frameWidth() + (base_->verticalHeader()->isVisible() ? base_->verticalHeader()->width() : 0);
    setGeometry(left, base_->frameWidth(), base_->columnWidth(0),
                base_->viewport()->height() + base_->horizontalHeader()->height());
    verticalScrollBar()->setValue(base_->verticalScrollBar()->value());
}

} // namespace kestrel::ui

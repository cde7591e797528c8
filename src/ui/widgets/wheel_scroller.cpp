#include "ui/widgets/wheel_scroller.h"

#include <QApplication>
#include <QTableView>
#include <QWheelEvent>

namespace kestrel::ui {
namespace {

// The receiver of a wheel event over a grid is its viewport or one of its scroll bars.
bool isInsideGrid(QObject* object) {
    for (auto* w = qobject_cast<QWidget*>(object); w; w = w->parentWidget()) {
        if (qobject_cast<QTableView*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

void WheelScroller::scrollOneRow(QTableView* grid, bool towardsUser) {
    const QAbstractItemModel* model = grid->model();
    const int top = grid->rowAt(0);
    if (!model || top < 0)
        return;
    const int target = towardsUser ? top + 1 : top - 1;
    if (target < 0 || target >= model->rowCount())
        return;
    const int column = grid->columnAt(0);
    grid->scrollTo(model->index(target, column < 0 ? 0 : column), QAbstractItemView::PositionAtTop);
}

bool WheelScroller::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    if (delta.y() == 0 && delta.x() != 0)
        return false; // a sideways wheel is not a turn of the wheel: left to the widget

    auto* target = qobject_cast<QTableView*>(QApplication::focusWidget());
    if (!target) {
        // Grids move only through the focused-grid rule, so an unfocused grid under the pointer
        // keeps still.
        if (isInsideGrid(watched)) {
            wheel->accept();
            return true;
        }
        return false;
    }
    // An event without delta marks the start or end of a touchpad gesture, not a turn.
    if (!delta.isNull())
        scrollOneRow(target, delta.y() <= 0);
    // The wheel belongs to the focused grid, as it would if the wheel went to the focus widget.
    // Passing the event on would let Qt's own wheel handling scroll a grid again by several lines,
    // so it is consumed; accepting it also stops Qt from offering it to the parent widgets.
    wheel->accept();
    return true;
}

} // namespace kestrel::ui

#pragma once
// Mouse-wheel scrolling of grids, installed once for the whole application: the grid that has
// the keyboard focus, in any window and wherever the pointer is, moves by exactly one row per
// wheel event, whatever the wheel delta.

#include <QObject>

class QTableView;

namespace kestrel::ui {

class WheelScroller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Moves the grid's top visible row one row down (towards the user) or, while it is not the
    // first row, one row up.
    static void scrollOneRow(QTableView* grid, bool towardsUser);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kestrel::ui

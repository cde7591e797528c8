#pragma once
// The first column of a grid held in place while the other columns scroll sideways: a second
// view over just that column lies on top of the grid's left edge and follows its rows.

#include <QTableView>

class QSortFilterProxyModel;

namespace kestrel::ui {

class FrozenColumn : public QTableView {
    Q_OBJECT
public:
    // Lies over base, a grid whose model is set already or later through modelChanged().
    explicit FrozenColumn(QTableView* base);

    // The base's model changed.
    void modelChanged();
    // The base was resized or its columns changed width: cover its first column again.
    void place();

private:
    QTableView* base_;
    QSortFilterProxyModel* firstColumn_;
};

} // namespace kestrel::ui

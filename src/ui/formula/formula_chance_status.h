#pragma once
// The status line's report on the current formula of the list: its rate beside the rate chance
// alone gives, the lift and the p-value. Follows the current row and every new set of results.

#include <QLabel>

class QAbstractItemView;

namespace kestrel::ui {

class FormulaListModel;

class FormulaChanceStatus : public QLabel {
    Q_OBJECT
public:
    // view shows model; the label follows view's current row.
    FormulaChanceStatus(FormulaListModel& model, QAbstractItemView& view, QWidget* parent = nullptr);

private:
    void showCurrent();

    FormulaListModel& model_;
    QAbstractItemView& view_;
};

} // namespace kestrel::ui

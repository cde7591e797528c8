#pragma once
// One tab of the error-value window: the position's ranked numbers, its error-value summary and
// its chart. A click on a cell of columns 号码 .. 留码Err值 re-sorts the ranked numbers by that
// column, turning the tab's direction round each time.

#include "core/analysis/error_values.h"

#include <QWidget>

class QChartView;

namespace kestrel::ui {

class ErrorCountModel;
class ErrorValueModel;
class GridView;

class ErrorValuePage : public QWidget {
    Q_OBJECT
public:
    ErrorValuePage(const ErrorValueTab& tab, QWidget* parent = nullptr);

    GridView* rankGrid() const { return rankGrid_; }
    GridView* countGrid() const { return countGrid_; }
    ErrorValueModel& rankModel() const { return *rankModel_; }
    ErrorCountModel& countModel() const { return *countModel_; }
    QChartView* chart() const { return chart_; }

private:
    GridView* rankGrid_ = nullptr;
    GridView* countGrid_ = nullptr;
    ErrorValueModel* rankModel_ = nullptr;
    ErrorCountModel* countModel_ = nullptr;
    QChartView* chart_ = nullptr;
};

} // namespace kestrel::ui

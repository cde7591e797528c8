#pragma once
// The bar chart of a tab of the error-value window: the total error value of each number 1..15
// in number order, the numbers kept at the position drawn in their own colour.

#include "core/analysis/error_values.h"

class QWidget;

class QChartView;

namespace kestrel::ui {

// The chart's one bar set holds the totals of numbers 1..15 at indexes 0..14; the kept numbers'
// bars are its selected bars.
QChartView* makeErrorValueChart(const ErrorValueTab& tab, QWidget* parent);

} // namespace kestrel::ui

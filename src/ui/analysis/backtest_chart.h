#pragma once
// The chart of a walk-forward test at one position: the kill and keep rates over the latest 20
// periods at each period, each beside the rate chance alone gives over the same periods.

#include "core/analysis/backtest.h"

class QChartView;
class QWidget;

namespace kestrel::ui {

// Periods the rolling rates span.
inline constexpr int kRollingPeriods = 20;

// An empty chart, filled by showRollingRates.
QChartView* makeBacktestChart(QWidget* parent);

// Four lines, in this order: 杀对率, its chance, 留中率, its chance (percent, by the test's
// period number along the bottom, from the 20th on when there are that many).
void showRollingRates(QChartView* view, const Backtest& backtest, int position);

} // namespace kestrel::ui

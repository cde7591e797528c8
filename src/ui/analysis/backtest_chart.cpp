/*
 * Builds the backtest chart empty and refills it on each showRollingRates call: the old series and
 * axes are removed, then for the kill kind and the keep kind a solid rate line and a dashed chance
 * line are drawn in that kind's colour, all on one shared period axis and one 0–100 percent axis.
 */
#include "ui/analysis/backtest_chart.h"

#include "core/analysis/backtest_summary.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

namespace kestrel::ui {
namespace {

const QColor kKillColour(70, 110, 180);
const QColor kKeepColour(230, 120, 30);

// The series is created without a parent; the chart owns it once addSeries is called.
QLineSeries* line(const QString& name, const QColor& colour, bool chance) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidth(2);
    // The chance lines are dashed: what luck alone would give.
    if (chance)
        pen.setStyle(Qt::DashLine);
    series->setPen(pen);
    return series;
}

} // namespace

QChartView* makeBacktestChart(QWidget* parent) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("backtestChart"));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void showRollingRates(QChartView* view, const Backtest& backtest, int position) {
    QChart* chart = view->chart();
    // removeAllSeries deletes the previous lines, and the old axes are removed so each call adds
    // exactly one fresh pair.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(QStringLiteral("第%1位 最近%2期滚动命中率与机会率（%）").arg(position).arg(kRollingPeriods));

    struct Kind {
        bool kill;
        const char* rate;
        const char* chance;
        QColor colour;
    };
    const Kind kinds[] = {{true, "杀对率", "杀对机会率", kKillColour}, {false, "留中率", "留中机会率", kKeepColour}};
    auto* periods = new QValueAxis(chart);
    periods->setTitleText(QStringLiteral("回测第几期"));
    periods->setLabelFormat(QStringLiteral("%d"));
    auto* percent = new QValueAxis(chart);
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(periods, Qt::AlignBottom);
    chart->addAxis(percent, Qt::AlignLeft);
    int first = 1;
    int count = 0;
    for (const Kind& kind : kinds) {
        QLineSeries* rate = line(QString::fromUtf8(kind.rate), kind.colour, false);
        QLineSeries* chance = line(QString::fromUtf8(kind.chance), kind.colour, true);
        const std::vector<RollingPoint> points = rollingRates(backtest, position, kind.kill, kRollingPeriods);
        // The axis range below uses first and count from the last kind drawn.
        count = static_cast<int>(points.size());
        // The first periods have fewer before them: shown only when the test is no longer.
        first = count >= kRollingPeriods ? kRollingPeriods : 1;
        for (int i = first; i <= count; ++i) {
            const RollingPoint& point = points[static_cast<std::size_t>(i - 1)];
            // The rates are fractions, scaled by 100 to match the 0–100 axis.
            rate->append(i, point.rate * 100);
            chance->append(i, point.chance * 100);
        }
        for (QLineSeries* series : {rate, chance}) {
            chart->addSeries(series);
            series->attachAxis(periods);
            series->attachAxis(percent);
        }
    }
    // The span is at least one period, so one point or none still gives a usable axis: 20 points
    // gives 20 to 21, none gives 1 to 2.
    periods->setRange(first, std::max(count, first + 1));
}

} // namespace kestrel::ui

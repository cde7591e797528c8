/*
 * Draws one error-value tab as a bar chart with one bar for each number from 1 to kNumbersPerDraw,
 * its height being that number's total. Kept numbers are selected bars drawn in the kept colour
 * and are also listed in the title. The value axis uses whole-number ticks about kAxisSteps apart,
 * starting at zero.
 */
#include "ui/analysis/error_value_chart.h"

#include "core/evaluate/number_rules.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <algorithm>
#include <array>

namespace kestrel::ui {
namespace {

const QColor kBarColour(70, 110, 180);
const QColor kKeptColour(230, 120, 30);
constexpr int kAxisSteps = 5;

} // namespace

QChartView* makeErrorValueChart(const ErrorValueTab& tab, QWidget* parent) {
    // A number with no entry stays at 0. Out-of-range numbers are skipped so the index stays
    // inside the array.
    std::array<int, kNumbersPerDraw> totals{};
    QList<int> kept;
    for (const RankedNumber& ranked : tab.ranked) {
        if (ranked.number < 1 || ranked.number > kNumbersPerDraw)
            continue;
        // If a number appears twice, its later entry wins.
        totals[static_cast<std::size_t>(ranked.number - 1)] = ranked.total;
        if (ranked.kept)
            kept.append(ranked.number - 1);
    }

    auto* bars = new QBarSet(QStringLiteral("杀留Err值"));
    QStringList numbers;
    for (int n = 1; n <= kNumbersPerDraw; ++n) {
        bars->append(totals[static_cast<std::size_t>(n - 1)]);
        numbers.append(QString::number(n));
    }
    bars->setColor(kBarColour);
    bars->setSelectedColor(kKeptColour);
    // selectBars takes 0-based bar indices, which is why number - 1 was stored.
    bars->selectBars(kept);
    auto* series = new QBarSeries;
    series->append(bars);

    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    // A kept number often has no strike, so no bar to colour: the title names the kept ones too.
    QStringList keptNumbers;
    for (int index : kept)
        keptNumbers.append(QString::number(index + 1));
    if (!keptNumbers.isEmpty()) {
        chart->setTitle(QStringLiteral("保留：") + keptNumbers.join(QLatin1Char(' ')));
        chart->setTitleBrush(kKeptColour);
    }
    auto* numberAxis = new QBarCategoryAxis(chart);
    numberAxis->append(numbers);
    chart->addAxis(numberAxis, Qt::AlignBottom);
    series->attachAxis(numberAxis);
    // Whole steps: the values are counts of formulas.
    const int highest = std::max(1, *std::max_element(totals.begin(), totals.end()));
    // The step is highest / 5 rounded up. For 23 the step is 5 and the top is 25; for 3 the step
    // is 1 and the top is 3.
    const int step = (highest + kAxisSteps - 1) / kAxisSteps;
    auto* valueAxis = new QValueAxis(chart);
    valueAxis->setRange(0, (highest + step - 1) / step * step);
    valueAxis->setTickType(QValueAxis::TicksDynamic);
    // Anchoring at 0 puts the ticks on multiples of step.
    valueAxis->setTickAnchor(0);
    valueAxis->setTickInterval(step);
    valueAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(valueAxis);

    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("errorValueChart"));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

} // namespace kestrel::ui

/*
 * Builds the walk-forward test window and keeps its controls in step with a run that its owner
 * drives. The owner calls setRequest with the chosen calculation and reads request() when
 * startRequested fires. As the run goes on, the owner calls showRunning, showProgress, showIdle
 * and showResults; the window itself only emits startRequested and stopRequested. showResults
 * hands one shared Backtest to the rows model, builds the summary from it, refills the position
 * chooser and draws the chart. running_ tells closeEvent whether to ask for a stop.
 */
#include "ui/analysis/backtest_window.h"

#include "core/analysis/backtest_summary.h"
#include "core/book/formula_list.h"
#include "ui/analysis/backtest_chart.h"
#include "ui/analysis/backtest_rows_model.h"
#include "ui/analysis/backtest_summary_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/progress.h"

#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace kestrel::ui {
namespace {

// Added to a statistic's enum value to find that statistic's header in the formula list, so a sort
// key is named with the same words as the list's column.
constexpr int kStatisticColumn = 5; // the formula list's column of the first statistic

// "第1至第3位，最优公式法（K=2；正确率降序、最大连对降序、最后连对降序），截至2024100期".
QString describe(const PredictionRequest& request) {
    // With upto 1 the range collapses to a single position.
    QString text = request.upto == 1 ? QStringLiteral("第1位，") : QStringLiteral("第1至第%1位，").arg(request.upto);
    if (request.method == PredictionMethod::Selected) {
        text += QStringLiteral("计算选中公式");
    } else {
        QStringList keys;
        // Each key becomes its column header followed by descending or ascending; the keys are
        // joined with the Chinese enumeration comma.
        for (const SortKey& key : request.keys)
            keys.append(toQString(listColumnHeader(kStatisticColumn + static_cast<int>(key.statistic), false)) +
                        (key.descending ? QStringLiteral("降序") : QStringLiteral("升序")));
        text += QStringLiteral("最优公式法（K=%1；%2）").arg(request.keepQuota).arg(keys.join(QStringLiteral("、")));
    }
    // An unset period is described as the period before the last.
    text +=
        request.period ? QStringLiteral("，截至%1期").arg(*request.period) : QStringLiteral("，截至最后一期的前一期");
    return text + QStringLiteral("；每期只用该期及以前的开奖号码，与下一期开奖号码对照");
}

// Shared setup for both grids: no row numbers, whole-row selection and no editing.
QTableView* makeTable(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

} // namespace

BacktestWindow::BacktestWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("BacktestWindow"));
    setWindowTitle(QString::fromUtf8(kBacktestTitle));
    rows_ = new BacktestRowsModel(this);
    summary_ = new BacktestSummaryModel(this);
    rowsView_ = makeTable(QStringLiteral("backtestRows"), rows_, this);
    summaryView_ = makeTable(QStringLiteral("backtestSummary"), summary_, this);
    // The summary grid fits its contents and never grows past that, so the splitter below takes
    // the spare height.
    summaryView_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    summaryView_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    summaryView_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    position_ = new QComboBox(this);
    position_->setObjectName(QStringLiteral("backtestPosition"));
    // Changing the position redraws the chart. showResults blocks this signal while refilling the
    // list and then calls showChart once itself.
    connect(position_, &QComboBox::currentIndexChanged, this, &BacktestWindow::showChart);
    chart_ = makeBacktestChart(this);
    auto* chartSide = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartSide);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(position_, 0, Qt::AlignLeft);
    chartLayout->addWidget(chart_, 1);

    auto* views = new QSplitter(Qt::Horizontal, this);
    views->addWidget(rowsView_);
    views->addWidget(chartSide);
    // On resize the chart side gets the extra width; 560 and 640 are only the first split.
    views->setStretchFactor(1, 1);
    views->setSizes({560, 640});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeControls());
    layout->addWidget(summaryView_);
    layout->addWidget(views, 1);
    // Starts with start enabled, stop disabled and an empty bar.
    showIdle();
    resize(1200, 760);
}

QWidget* BacktestWindow::makeControls() {
    auto* box = new QWidget(this);
    variant_ = new QLabel(box);
    variant_->setObjectName(QStringLiteral("backtestVariant"));
    variant_->setWordWrap(true);
    periods_ = new QSpinBox(box);
    periods_->setObjectName(QStringLiteral("backtestPeriods"));
    // Any positive count is accepted; the spin box never goes below 1.
    periods_->setRange(1, std::numeric_limits<int>::max());
    periods_->setValue(kDefaultBacktestPeriods);
    auto* periodsLabel = new QLabel(QStringLiteral("回测期数"), box);
    periodsLabel->setBuddy(periods_);
    start_ = makeButton("cmdStart", QStringLiteral("开始回测(&S)"), box);
    stop_ = makeButton("cmdStop", QStringLiteral("停止(&T)"), box);
    progress_ = new QProgressBar(box);
    progress_->setObjectName(QStringLiteral("backtestProgress"));
    // The buttons only emit. The owner reads request() and runs the test.
    connect(start_, &QPushButton::clicked, this, &BacktestWindow::startRequested);
    connect(stop_, &QPushButton::clicked, this, &BacktestWindow::stopRequested);

    auto* row = new QHBoxLayout;
    row->addWidget(periodsLabel);
    row->addWidget(periods_);
    row->addWidget(start_);
    row->addWidget(stop_);
    row->addWidget(progress_, 1);
    auto* layout = flatLayout<QVBoxLayout>(box);
    layout->addWidget(variant_);
    layout->addLayout(row);
    return box;
}

void BacktestWindow::setRequest(const PredictionRequest& request) {
    prediction_ = request;
    variant_->setText(describe(request));
}

BacktestRequest BacktestWindow::request() const {
    // M is read from the field at the moment of the call, so the value shown at start is the one
    // used.
    return {prediction_, periods_->value()};
}

void BacktestWindow::showRunning() {
    running_ = true;
    start_->setEnabled(false);
    stop_->setEnabled(true);
    // A 0..0 range makes the bar show a busy indicator until progress is reported.
    progress_->setRange(0, 0);
}

void BacktestWindow::showProgress(std::size_t done, std::size_t total) {
    ui::showProgress(*progress_, done, total);
}

void BacktestWindow::showIdle() {
    running_ = false;
    start_->setEnabled(true);
    stop_->setEnabled(false);
    // Going back to 0..100 at zero turns the busy indicator into an empty bar.
    progress_->setRange(0, 100);
    progress_->setValue(0);
}

// results is dereferenced right away, so it must not be null.
void BacktestWindow::showResults(std::shared_ptr<const Backtest> results) {
    results_ = std::move(results);
    rows_->setBacktest(results_);
    summary_->setSummary(summarise(*results_));
    rowsView_->resizeColumnsToContents();
    rowsView_->scrollToBottom();
    // The last chosen position is carried over. It is clamped into the new run: index 4 with upto
    // 3 becomes 2, and -1 (nothing chosen) becomes 0.
    const int chosen = position_->currentIndex();
    {
        // Blocking signals keeps clear and addItem from firing showChart on a half-built list.
        const QSignalBlocker quiet(position_);
        position_->clear();
        for (int p = 1; p <= results_->upto; ++p)
            position_->addItem(QStringLiteral("第%1位").arg(p), p);
        position_->setCurrentIndex(std::clamp(chosen, 0, results_->upto - 1));
    }
    showChart();
}

void BacktestWindow::showChart() {
    // The index is -1 while the list is empty, and results_ is null before the first run; in
    // either case nothing is drawn.
    if (results_ && position_->currentIndex() >= 0)
        showRollingRates(chart_, *results_, position_->currentData().toInt());
}

void BacktestWindow::closeEvent(QCloseEvent* event) {
    // Closing during a run asks the owner to stop, then closes as usual.
    if (running_)
        emit stopRequested();
    QWidget::closeEvent(event);
}

} // namespace kestrel::ui

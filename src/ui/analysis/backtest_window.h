#pragma once
// "历史回测": the walk-forward test of the calculation the command panel chose. The window shows
// that calculation, takes M, starts and stops the run (its progress in the bar), then shows the
// rows, the summary per position beside chance and the chart of the rolling rates. It only
// shows: whoever owns it runs the test.

#include "core/analysis/backtest.h"

#include <QWidget>
#include <cstddef>
#include <memory>

class QChartView;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

namespace kestrel::ui {

class BacktestRowsModel;
class BacktestSummaryModel;

class BacktestWindow : public QWidget {
    Q_OBJECT
public:
    explicit BacktestWindow(QWidget* parent = nullptr);

    // The calculation the next run tests; it is described at the top.
    void setRequest(const PredictionRequest& request);
    // The request with M from the field.
    BacktestRequest request() const;

    // A run has started: start is off, stop on, the bar moves.
    void showRunning();
    void showProgress(std::size_t done, std::size_t total);
    // No run: start on, stop off, the bar empty.
    void showIdle();
    void showResults(std::shared_ptr<const Backtest> results);
    bool running() const { return running_; }

    QSpinBox* periodsField() const { return periods_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* variantLabel() const { return variant_; }
    QTableView* rowsView() const { return rowsView_; }
    QTableView* summaryView() const { return summaryView_; }
    const BacktestRowsModel& rowsModel() const { return *rows_; }
    const BacktestSummaryModel& summaryModel() const { return *summary_; }
    // The chart's position, 1..upto.
    QComboBox* positionChoice() const { return position_; }
    QChartView* chart() const { return chart_; }

signals:
    void startRequested();
    void stopRequested();

protected:
    // Closing the window stops its run.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeControls();
    void showChart();

    PredictionRequest prediction_;
    std::shared_ptr<const Backtest> results_;
    bool running_ = false;
    QLabel* variant_ = nullptr;
    QSpinBox* periods_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QProgressBar* progress_ = nullptr;
    BacktestRowsModel* rows_ = nullptr;
    BacktestSummaryModel* summary_ = nullptr;
    QTableView* rowsView_ = nullptr;
    QTableView* summaryView_ = nullptr;
    QComboBox* position_ = nullptr;
    QChartView* chart_ = nullptr;
};

} // namespace kestrel::ui

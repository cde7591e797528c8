#pragma once
// "历史开奖列表": the past-period results laid out for the number drawn at one position, each
// period against the ranking of the period before. The position buttons only choose; the query
// command rebuilds the grid for the chosen position from the same results. Created once and
// given the new results by every run of the past-period list.

#include "core/analysis/past_periods.h"
#include "core/export/spreadsheet.h"

#include <QWidget>
#include <array>
#include <memory>

class QPushButton;
class QRadioButton;

namespace kestrel::ui {

class GridView;
class HistoryListModel;

class HistoryListWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryListWindow(QWidget* parent = nullptr);

    // Takes the results and builds the grid for position (the main window's), the buttons set to it.
    void showResults(std::shared_ptr<const PastPeriods> past, int position);

    GridView* grid() const { return grid_; }
    const HistoryListModel& model() const { return *model_; }
    // The position buttons "第一" .. "第五" (Option2), position 1..5.
    QRadioButton* positionButton(int position) const;
    // "查询该位该类对应号历史排序结果".
    QPushButton* queryButton() const { return query_; }
    // "查询结果导出(&O)": its handler is connected by whoever exports the list.
    QPushButton* exportButton() const { return export_; }
    // The position the buttons choose, and the one the grid shows.
    int chosenPosition() const;
    int shownPosition() const { return shown_; }
    // The grid as a sheet, for its exports.
    Sheet sheet() const;

signals:
    // A double click on the grid (the list is then exported).
    void gridDoubleClicked();

private:
    void rebuild();
    // The title names where the ranking and the drawn numbers come from whenever they, or the
    // chosen position, differ.
    void updateCaption();

    GridView* grid_ = nullptr;
    HistoryListModel* model_ = nullptr;
    std::array<QRadioButton*, 5> positions_{};
    QPushButton* query_ = nullptr;
    QPushButton* export_ = nullptr;
    std::shared_ptr<const PastPeriods> past_;
    int shown_ = 1;
};

} // namespace kestrel::ui

#pragma once
// "杀留值排序": the error values of the last calculation, one tab per position, the summary
// text of the kept numbers and the detailed result list. Created once and filled afresh by each
// calculation, so nothing of an earlier run's tabs (their order included) carries over.

#include "core/analysis/error_values.h"

#include <QWidget>
#include <vector>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kestrel::ui {

class DetailListWindow;
class ErrorValuePage;

class ErrorValueWindow : public QWidget {
    Q_OBJECT
public:
    explicit ErrorValueWindow(QWidget* parent = nullptr);

    // Replaces the tabs by those of values; the detailed list offers prediction's counted
    // formulas when the calculation shows them.
    void showResult(const ErrorValues& values, const Prediction& prediction);

    QTabWidget* tabs() const { return tabs_; }
    // The page of tab index (0 for 第1), or null.
    ErrorValuePage* page(int index) const;
    // "计算结果".
    QLineEdit* resultField() const { return result_; }
    // "详细结果列表(&D)".
    QPushButton* detailsButton() const { return details_; }
    // "导出列表(&E)", and what it exports: the error values shown.
    QPushButton* exportButton() const { return export_; }
    const ErrorValues& values() const { return values_; }

signals:
    // The detailed result list was opened over this window.
    void detailsOpened(DetailListWindow* list);

private:
    void openDetails();

    QTabWidget* tabs_ = nullptr;
    QLineEdit* result_ = nullptr;
    QPushButton* details_ = nullptr;
    QPushButton* export_ = nullptr;
    ErrorValues values_;
    std::vector<CountedFormula> counted_;
};

} // namespace kestrel::ui

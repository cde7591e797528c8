#pragma once
// "公式过滤设置窗口": a lower and an upper limit for each of the five statistics. Each time it is
// shown the limits are the ranges of the selected formulas; "确定" deselects every selected
// formula outside them and says how many stay selected. It only ever narrows the selection.

#include <QDialog>
#include <array>

class QLineEdit;

namespace kestrel {
class FormulaList;
}

namespace kestrel::ui {

class FormulaListModel;

class FilterWindow : public QDialog {
    Q_OBJECT
public:
    // Two fields per statistic in the order of ListStatistic: field 2s the lower and 2s + 1 the
    // upper limit of statistic s.
    static constexpr int kFieldCount = 10;

    FilterWindow(FormulaList& list, FormulaListModel& model, QWidget* parent);

    QLineEdit* field(int i) const { return fields_[static_cast<std::size_t>(i)]; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRanges();
    void applyLimits();

    FormulaList& list_;
    FormulaListModel& model_;
    std::array<QLineEdit*, kFieldCount> fields_{};
};

} // namespace kestrel::ui

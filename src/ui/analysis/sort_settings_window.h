#pragma once
// "公式排序设置": the three levels by which the best-formula calculation orders the formulas and
// the limit K of numbers it may leave unstruck at a position. Window-modal; kept for the run, so
// it shows the last choices when it comes again.

#include "core/analysis/prediction.h"

#include <QDialog>
#include <array>
#include <vector>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace kestrel::ui {

class SortSettingsWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLevels = 3;

    explicit SortSettingsWindow(QWidget* parent = nullptr);

    // The chosen statistic of each level, each sorting the better formulas first.
    std::vector<SortKey> keys() const;
    // K as taken by the last 确定(&O).
    int keepQuota() const { return keepQuota_; }

    QLineEdit* quotaField() const { return quotaField_; }
    QPushButton* okButton() const { return ok_; }

    // 确定(&O): takes K when it is a whole number 0..14, otherwise says so and stays open.
    void accept() override;

private:
    QWidget* makeLevel(int level, ListStatistic initial);

    std::array<QButtonGroup*, kLevels> levels_{};
    QLineEdit* quotaField_ = nullptr;
    QPushButton* ok_ = nullptr;
    int keepQuota_ = 1;
};

} // namespace kestrel::ui

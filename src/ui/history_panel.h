#pragma once
// The history side of the main window: the history grid, the manual entry row and the history
// commands.

#include <QWidget>
#include <array>

class QLineEdit;

namespace kestrel::ui {

class GridView;

class HistoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPanel(QWidget* parent = nullptr);

    GridView* grid() const { return grid_; }
    // Text1: the period number of the draw about to be entered.
    QLineEdit* periodField() const { return period_; }
    // Text4: the draw date.
    QLineEdit* dateField() const { return date_; }
    // txtIpt1 … txtIpt5 for position 1..5.
    QLineEdit* numberBox(int position) const { return numbers_[position - 1]; }

private:
    QWidget* makeEntryRow();
    QWidget* makeCommands();

    GridView* grid_ = nullptr;
    QLineEdit* period_ = nullptr;
    QLineEdit* date_ = nullptr;
    std::array<QLineEdit*, 5> numbers_{};
};

} // namespace kestrel::ui

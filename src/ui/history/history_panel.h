#pragma once
// The history side of the main window: the history grid, the manual entry row and the history
// commands.

#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;

namespace kestrel::ui {

class DrawEntry;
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
    // The typing rules of the entry row.
    DrawEntry* entry() const { return entry_; }
    // Command3 "删除最后历史(&D)" and cmdLsdcTxt "历史号码导出文本文件(&X)".
    QPushButton* onlineUpdateButton() const { return online_; }
    QPushButton* deleteLastButton() const { return deleteLast_; }
    QPushButton* exportTextButton() const { return exportText_; }

    // With 30 grid rows or more (the header row counted) the grid scrolls to its last row.
    void showLastRows();

private:
    QWidget* makeEntryRow();
    QWidget* makeCommands();

    GridView* grid_ = nullptr;
    QLineEdit* period_ = nullptr;
    QLineEdit* date_ = nullptr;
    std::array<QLineEdit*, 5> numbers_{};
    DrawEntry* entry_ = nullptr;
    QPushButton* online_ = nullptr;
    QPushButton* deleteLast_ = nullptr;
    QPushButton* exportText_ = nullptr;
};

} // namespace kestrel::ui

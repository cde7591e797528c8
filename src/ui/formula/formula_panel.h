#pragma once
// The formula side of the main window: position selector, 杀/生 choice, the Chinese/code tab
// strip, the formula list and the formula commands.

#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace kestrel::ui {

class GridView;

class FormulaPanel : public QWidget {
    Q_OBJECT
public:
    explicit FormulaPanel(QWidget* parent = nullptr);

    GridView* list() const { return list_; }
    QTabBar* tabStrip() const { return tabStrip_; }
    // optXing1 … optXing5 for position 1..5.
    QRadioButton* positionOption(int position) const { return positions_[position - 1]; }
    QRadioButton* killOption() const { return kill_; }
    QRadioButton* keepOption() const { return keep_; }
    // Checks 杀 or 生 as the sense says.
    void showSense(bool kill);
    QLineEdit* formulaInput() const { return input_; }
    // Command1 添加所输公式, Command10 读取公式文本, cmdGsgx 公式在线更新, Command11 所有类公式中文导出,
    // Command20 所选类公式中文导出, Command8 选中所有公式, Command5 反选所有公式, Command2 清空所有公式.
    QPushButton* addButton() const { return add_; }
    QPushButton* readFileButton() const { return readFile_; }
    QPushButton* updateButton() const { return update_; }
    QPushButton* exportAllButton() const { return exportAll_; }
    QPushButton* exportCurrentButton() const { return exportCurrent_; }
    QPushButton* selectAllButton() const { return selectAll_; }
    QPushButton* invertButton() const { return invert_; }
    QPushButton* clearAllButton() const { return clearAll_; }

private:
    QWidget* makeSelectors();
    QWidget* makeCommands();

    GridView* list_ = nullptr;
    QTabBar* tabStrip_ = nullptr;
    std::array<QRadioButton*, 5> positions_{};
    QRadioButton* kill_ = nullptr;
    QRadioButton* keep_ = nullptr;
    QLineEdit* input_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* readFile_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* exportAll_ = nullptr;
    QPushButton* exportCurrent_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* invert_ = nullptr;
    QPushButton* clearAll_ = nullptr;
};

} // namespace kestrel::ui

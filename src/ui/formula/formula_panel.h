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
    QLineEdit* formulaInput() const { return input_; }
    // The formula command of that object name: Command1 (添加所输公式), Command10 … Command2.
    QPushButton* command(const char* objectName) const;

private:
    QWidget* makeSelectors();
    QWidget* makeCommands();

    GridView* list_ = nullptr;
    QTabBar* tabStrip_ = nullptr;
    std::array<QRadioButton*, 5> positions_{};
    QRadioButton* kill_ = nullptr;
    QRadioButton* keep_ = nullptr;
    QLineEdit* input_ = nullptr;
};

} // namespace kestrel::ui

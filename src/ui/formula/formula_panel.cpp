/*
 * Builds the formula side of the main window and hands out its widgets through accessors, so other
 * objects can connect to them without this panel reacting to anything itself. The constructor
 * stacks four parts from top to bottom: the selector row from makeSelectors, the display tab
 * strip, the formula grid, and the command block from makeCommands. The grid takes the formula
 * list model's column widths. Its cell colours, rather than a selection highlight, show which
 * formulas are selected.
 */
#include "ui/formula/formula_panel.h"

#include "core/game/attributes.h"
#include "ui/formula/formula_list_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace kestrel::ui {

FormulaPanel::FormulaPanel(QWidget* parent) : QWidget(parent) {
    tabStrip_ = new QTabBar(this);
    tabStrip_->setObjectName(QStringLiteral("TabStrip1"));
    // Tab 0 is the Chinese form of the formulas and tab 1 is the code form, in the same order as
    // the showChinese flag of the list model.
    tabStrip_->addTab(QStringLiteral("公式中文显示"));
    tabStrip_->addTab(QStringLiteral("公式英文显示"));
    tabStrip_->setExpanding(false);

    list_ = new GridView(this);
    list_->setObjectName(QStringLiteral("gridGongshi"));
    list_->setToolTip(QStringLiteral("双击参数列可以以该参数次序排序，单击鼠标右键可以打开此表功能扩展菜单"));
    // The widths come from the list model's table, so the hidden idx column gets width 0 here as
    // well.
    list_->setColumnTwips(FormulaListModel::columnTwips());
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setScrollToEndFrom(30);
    // The cells' own colours carry the state (blue 序号, green equal values): a selection
    // highlight would paint over the very cell just clicked. The current cell keeps its frame.
    list_->setSelectionMode(QAbstractItemView::NoSelection);

    auto* layout = flatLayout<QVBoxLayout>(this);
    layout->addWidget(makeSelectors());
    layout->addWidget(tabStrip_);
    layout->addWidget(list_, 1);
    layout->addWidget(makeCommands());
}

QWidget* FormulaPanel::makeSelectors() {
    auto* row = new QWidget(this);
    auto* layout = flatLayout<QHBoxLayout>(row);

    auto* positions = new QGroupBox(QStringLiteral("位数选择"), row);
    auto* positionLayout = new QHBoxLayout(positions);
    // Positions are 1-based, and option p is stored at index p - 1, which is the index
    // positionOption(p) reads back.
    for (int p = 1; p <= kPositionCount; ++p) {
        QRadioButton* option = makeOption(QStringLiteral("optXing%1").arg(p), toQString(positionOrdinal(p)), positions);
        positionLayout->addWidget(option);
        positions_[p - 1] = option;
    }
    // The first position starts checked, so one position is chosen before the user touches the
    // row.
    positions_[0]->setChecked(true);

    const OptionPair sense =
        makeOptionPair(QStringLiteral("生杀"), {"Option2_0", "杀"}, {"Option2_1", "生"}, Qt::Horizontal, row);
    kill_ = sense.first;
    keep_ = sense.second;

    layout->addWidget(positions);
    layout->addWidget(sense.frame);
    layout->addStretch(1);
    return row;
}

// Checks only the radio button that matches the sense and never unchecks the other one directly.
void FormulaPanel::showSense(bool kill) {
    (kill ? kill_ : keep_)->setChecked(true);
}

QWidget* FormulaPanel::makeCommands() {
    auto* box = new QWidget(this);
    // The grid has four columns: the input spans columns 0 to 2 of row 0, and the add button sits
    // in column 3.
    auto* layout = flatLayout<QGridLayout>(box);

    input_ = makeField("Text2", QString(), box);
    layout->addWidget(input_, 0, 0, 1, 3);
    add_ = makeButton("Command1", QStringLiteral("添加所输公式(&A)"), box);
    layout->addWidget(add_, 0, 3);

    // The running cell index starts at 4, which is row 1, column 0. Each placed button takes cell
    // / 4 as its row and cell % 4 as its column, so readFile lands at (1,0), exportCurrent at
    // (1,3), selectAll at (2,0) and clearAll at (2,2).
    int cell = 4;
    const auto place = [&](const Command& c) {
        QPushButton* button = makeButton(c, box);
        layout->addWidget(button, cell / 4, cell % 4);
        ++cell;
        return button;
    };
    readFile_ = place({"Command10", "读取公式文本(N)"});
    update_ = place({"cmdGsgx", "公式在线更新（&W)"});
    update_->setToolTip(QStringLiteral("从软件设置中的公式下载网址下载公式，替换软件中现有的所有公式"));
    exportAll_ = place({"Command11", "所有类公式中文导出"});
    exportCurrent_ = place({"Command20", "所选类公式中文导出"});
    selectAll_ = place({"Command8", "选中所有公式"});
    invert_ = place({"Command5", "反选所有公式"});
    clearAll_ = place({"Command2", "清空所有公式"});
    for (QPushButton* selectionCommand : {selectAll_, invert_, clearAll_})
        selectionCommand->setToolTip(QStringLiteral("执行公式列表中序号为蓝色的公式"));
    return box;
}

} // namespace kestrel::ui

/*
 * Connects the formula panel's list buttons, the list grid's clicks and context menu, and the 管理
 * menu's actions to the list model and the workbench's book. A right-click stores the row under
 * the cursor in rememberedRow_, which the steps command and the single deletes read later. Every
 * deletion clears that row first. Deletions run through remove, which wraps the book call in a
 * wait cursor and turns its exception or compaction warning into a message over window_. A new
 * steps window is made for each request and exports its sheet when its grid is clicked.
 */
#include "ui/formula/formula_list_commands.h"

#include "core/export/export_workbooks.h"
#include "core/workbench/workbench.h"
#include "ui/formula/formula_list_model.h"
#include "ui/formula/formula_panel.h"
#include "ui/formula/formula_steps_window.h"
#include "ui/platform/workbook_export.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/wait_cursor.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace kestrel::ui {
namespace {

constexpr const char* kDeleteTitle = "删除公式";
constexpr const char* kDeleteSelectedQuestion = "确实要删除选中的所有公式(公式列表序号蓝色表示)吗?";
constexpr const char* kDeleteUnselectedQuestion = "确实要删除选未中的所有公式(公式列表序号灰色表示)吗?";
constexpr const char* kClearTitle = "清空所有公式";
constexpr const char* kClearQuestion = "清空所有公式后将无法恢复，是否清空所有类别的公式？";
constexpr const char* kStepsTitle = "公式计算步骤";

} // namespace

FormulaListCommands::FormulaListCommands(Workbench& workbench, FormulaPanel& panel, FormulaListModel& list,
                                         const ManageMenu& menu, UrlOpener& opener, QWidget* window)
    : QObject(window), workbench_(workbench), panel_(panel), list_(list), menu_(menu), opener_(opener),
      window_(window) {
    setObjectName(QStringLiteral("FormulaListCommands"));
    // Both buttons go through the model, which changes the list's flags and repaints the 序号
    // column.
    connect(panel.selectAllButton(), &QPushButton::clicked, this, [this] { list_.selectAll(); });
    connect(panel.invertButton(), &QPushButton::clicked, this, [this] { list_.invertSelection(); });
    connect(panel.clearAllButton(), &QPushButton::clicked, this, &FormulaListCommands::clearAll);

    GridView* grid = panel.list();
    // Qt emits customContextMenuRequested only if the grid's context-menu policy is
    // Qt::CustomContextMenu.
    connect(grid, &QWidget::customContextMenuRequested, this, &FormulaListCommands::openManageMenu);
    connect(grid, &QAbstractItemView::clicked, this, &FormulaListCommands::clicked);
    // A double-click re-sorts by that cell's column. The model ignores columns that are not
    // statistics.
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& cell) { list_.sortByColumn(cell.column()); });

    connect(menu.showSteps, &QAction::triggered, this, &FormulaListCommands::showSteps);
    // deleteThis shifts the flags along with the later formulas, while deleteLast leaves each flag
    // on its slot. The other pair deletes by flag.
    connect(menu.deleteThis, &QAction::triggered, this, [this] { deleteRemembered(true); });
    connect(menu.deleteLast, &QAction::triggered, this, [this] { deleteRemembered(false); });
    connect(menu.deleteSelected, &QAction::triggered, this, [this] { deleteWhereSelected(true); });
    connect(menu.deleteUnselected, &QAction::triggered, this, [this] { deleteWhereSelected(false); });
}

void FormulaListCommands::openManageMenu(const QPoint& pos) {
    GridView* grid = panel_.list();
    const QModelIndex cell = grid->indexAt(pos);
    // The row is reset first, so that a click on empty space leaves no row for showSteps or the
    // deletes to act on.
    rememberedRow_.reset();
    if (cell.isValid()) {
        rememberedRow_ = cell.row();
        grid->setCurrentIndex(cell); // shows which formula the menu acts on
    }
    // pos is in viewport coordinates, so it is mapped through the viewport and not through the
    // grid.
    menu_.menu->popup(grid->viewport()->mapToGlobal(pos));
}

void FormulaListCommands::clicked(const QModelIndex& cell) {
    // A click on 序号 or on the formula text toggles that row's flag. A click on the Value column
    // highlights every row with the same value. Other columns do nothing.
    switch (cell.column()) {
    case FormulaListModel::Ordinal:
    case FormulaListModel::Formula:
        list_.toggleRow(cell.row());
        break;
    case FormulaListModel::Value:
        list_.highlightValueOfRow(cell.row());
        break;
    default:
        break;
    }
}

void FormulaListCommands::showSteps() {
    // An unset remembered row, or one that maps to no idx, ends the command.
    const std::optional<int> idx = rememberedRow_ ? list_.idxOfRow(*rememberedRow_) : std::nullopt;
    if (!workbench_.isOpen() || !idx)
        return;
    std::optional<StoredFormulaSteps> steps;
    try {
        // The wait cursor lives only inside the try block, so it is gone before the warning shows.
        WaitCursor wait;
        steps = workbench_.evaluation().formulaSteps(workbench_.position(), *idx);
    } catch (const std::exception& e) {
        MessageBox::warning(window_, QString::fromUtf8(kStepsTitle), toQString(e.what()));
        return;
    }
    // An empty result with no exception ends the command silently.
    if (!steps)
        return;
    // A step error is reported in terms of the formula's code form.
    if (const auto& error = steps->steps.error) {
        MessageBox::warning(window_, QString::fromUtf8(kStepsTitle), toQString(error->messageFor(steps->formula.code)));
        return;
    }
    // The window is parented to window_ and is not kept here, so each request makes a new one.
    auto* stepsWindow = new FormulaStepsWindow(std::move(*steps), window_);
    // The connection goes away with the window's grid, and the lambda passes the window itself to
    // exportSteps.
    connect(stepsWindow->grid(), &QAbstractItemView::clicked, this, [this, stepsWindow] { exportSteps(stepsWindow); });
    stepsWindow->show();
    stepsWindow->raise();
    stepsWindow->activateWindow();
}

void FormulaListCommands::exportSteps(FormulaStepsWindow* steps) {
    // exportWorkbook builds the sheet through the lambda and returns an optional location. Only a
    // location it actually returns reaches the status bar.
    if (const std::optional<QString> where =
            exportWorkbook(steps, opener_, [&] { return workbench_.exports().sheet(kStepsWorkbook, steps->sheet()); }))
        emit statusMessage(*where);
}

void FormulaListCommands::deleteRemembered(bool shiftFlags) {
    // The remembered row must still map to an idx, or nothing is deleted.
    if (!workbench_.isOpen() || !rememberedRow_ || !list_.idxOfRow(*rememberedRow_))
        return;
    // The row is copied and the stored row cleared before deleting, because the rows after it move
    // up.
    const int row = *rememberedRow_;
    rememberedRow_.reset();
    remove(kDeleteTitle, [&] { return workbench_.book().deleteFormulaAtRow(row, shiftFlags); });
}

// selected true deletes the flagged formulas and false the unflagged ones, each after its own
// question.
void FormulaListCommands::deleteWhereSelected(bool selected) {
    if (!workbench_.isOpen() ||
        !MessageBox::question(window_, QString::fromUtf8(kDeleteTitle),
                              QString::fromUtf8(selected ? kDeleteSelectedQuestion : kDeleteUnselectedQuestion)))
        return;
    rememberedRow_.reset();
    remove(kDeleteTitle, [&] { return workbench_.book().deleteWhereSelected(selected); });
}

void FormulaListCommands::clearAll() {
    if (!workbench_.isOpen() ||
        !MessageBox::question(window_, QString::fromUtf8(kClearTitle), QString::fromUtf8(kClearQuestion)))
        return;
    rememberedRow_.reset();
    remove(kClearTitle, [&] { return workbench_.book().clearAllFormulas(); });
}

void FormulaListCommands::remove(const char* title, const std::function<DeletionOutcome()>& removal) {
    {
        WaitCursor wait;
        try {
            const DeletionOutcome outcome = removal();
            if (outcome.compactionWarning) // the deletion stands; only the file was not made smaller
                MessageBox::warning(window_, QString::fromUtf8(title), toQString(*outcome.compactionWarning));
        } catch (const std::exception& e) {
            MessageBox::warning(window_, QString::fromUtf8(title), toQString(e.what()));
        }
    }
}

} // namespace kestrel::ui

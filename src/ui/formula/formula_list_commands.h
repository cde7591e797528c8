#pragma once
// The formula list's own commands: selecting formulas (select all, invert, a click on a 序号
// cell), the same-value highlight, the re-sort by a statistic, the calculation steps (and their
// export) and the deletions of the "管理" menu, and "清空所有公式".

#include "ui/common/popup_menus.h"

#include <QObject>
#include <functional>
#include <optional>

class QPoint;
class QModelIndex;
class QWidget;

namespace kestrel {
class Workbench;
struct DeletionOutcome;
} // namespace kestrel

namespace kestrel::ui {

class FormulaListModel;
class FormulaPanel;
class FormulaStepsWindow;
class UrlOpener;

class FormulaListCommands : public QObject {
    Q_OBJECT
public:
    // Connects the commands to the panel's controls and the menu's entries; owned by window,
    // over which its questions and messages are shown.
    FormulaListCommands(Workbench& workbench, FormulaPanel& panel, FormulaListModel& list, const ManageMenu& menu,
                        UrlOpener& opener, QWidget* window);

    // The list row the "管理" menu was last opened on, if it was opened on a row.
    std::optional<int> rememberedRow() const { return rememberedRow_; }

signals:
    // Where an exported workbook went, for the status bar.
    void statusMessage(const QString& text);

private:
    void openManageMenu(const QPoint& pos);
    void clicked(const QModelIndex& cell);
    // 查询该公式历史计算式: the steps window of the remembered row's formula.
    void showSteps();
    // LSJS.xlsx: the steps window's grid, exported by a click on it.
    void exportSteps(FormulaStepsWindow* steps);
    // 删除该公式 (shiftFlags: later formulas keep their own flags) or 删除最后公式 (every flag
    // stays on its slot).
    void deleteRemembered(bool shiftFlags);
    // Every formula of the list whose flag equals selected, after the confirmation.
    void deleteWhereSelected(bool selected);
    void clearAll();
    // Runs a removal of the workbench and reports a failure, or a compaction that failed after
    // it, under title; then asks for the refresh.
    void remove(const char* title, const std::function<DeletionOutcome()>& removal);

    Workbench& workbench_;
    FormulaPanel& panel_;
    FormulaListModel& list_;
    ManageMenu menu_;
    UrlOpener& opener_;
    QWidget* window_;
    std::optional<int> rememberedRow_;
};

} // namespace kestrel::ui

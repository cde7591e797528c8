#pragma once
// The formula list's own commands: selecting formulas (select all, invert, a click on a 序号
// cell), the same-value highlight, the re-sort by a statistic, and the deletions of the "管理"
// menu and of "清空所有公式".

#include <QObject>
#include <functional>
#include <optional>

class QPoint;
class QModelIndex;

namespace kestrel {
class Database;
}

namespace kestrel::ui {

class MainWindow;

class FormulaListCommands : public QObject {
    Q_OBJECT
public:
    // Connects the commands to the window's controls; owned by the window.
    explicit FormulaListCommands(MainWindow& window);

    // The list row the "管理" menu was last opened on, if it was opened on a row.
    std::optional<int> rememberedRow() const { return rememberedRow_; }

private:
    void openManageMenu(const QPoint& pos);
    void clicked(const QModelIndex& cell);
    // 删除该公式 (shiftFlags: later formulas keep their own flags) or 删除最后公式 (every flag
    // stays on its slot).
    void deleteRemembered(bool shiftFlags);
    // Every formula of the list whose flag equals selected, after the confirmation.
    void deleteWhereSelected(bool selected);
    void clearAll();
    // Runs one change of the book (its own transaction) and, when it removed anything, the safe
    // compaction. A failure is reported under title. True when something was removed.
    bool removeFormulas(const char* title, const std::function<bool(Database&)>& change);

    MainWindow& window_;
    std::optional<int> rememberedRow_;
};

} // namespace kestrel::ui

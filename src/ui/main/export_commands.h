#pragma once
// The spreadsheet exports of the main window: the history grid ("导出列表到Excel" and the history
// menu's "导出历史号码") and the formula list (the 管理 menu's "导出到EXCEL表格").

#include "core/workbench/workbench.h"

#include <QObject>
#include <functional>
#include <optional>

class QWidget;

namespace kestrel::ui {

class CommandPanel;
class FormulaListModel;
class UrlOpener;
struct HistoryMenu;
struct ManageMenu;

class ExportCommands : public QObject {
    Q_OBJECT
public:
    // The formulas whose columns the history grid shows, or nothing while it shows none.
    using ShownFormulas = std::function<std::optional<FormulaRange>()>;

    ExportCommands(Workbench& workbench, CommandPanel& panel, const ManageMenu& manage, const HistoryMenu& history,
                   const FormulaListModel& list, UrlOpener& opener, ShownFormulas shown, QWidget* window);

    // lishi.xlsx; with formula columns shown, only after the user agreed to wait.
    void exportHistoryGrid();
    // code.xlsx, the formulas in the form the list shows.
    void exportFormulaList();

signals:
    // Where the workbook went, for the status bar.
    void statusMessage(const QString& text);

private:
    void finish(const std::function<std::filesystem::path()>& write);

    Workbench& workbench_;
    const FormulaListModel& list_;
    UrlOpener& opener_;
    ShownFormulas shown_;
    QWidget* window_;
};

} // namespace kestrel::ui

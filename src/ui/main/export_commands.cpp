/*
 * Turns three triggers into spreadsheet exports: the command panel's export button and the history
 * menu's grid entry both run the history-grid export, and the manage menu's list entry runs the
 * formula-list export. Both exports do nothing while the workbench has no open store. Both hand a
 * writer callback to exportWorkbook through finish, and the location it reports goes out through
 * statusMessage.
 */
#include "ui/main/export_commands.h"

#include "ui/common/command_panel.h"
#include "ui/common/popup_menus.h"
#include "ui/formula/formula_list_model.h"
#include "ui/platform/workbook_export.h"
#include "ui/widgets/message_box.h"

#include <QAction>
#include <QPushButton>

namespace kestrel::ui {
namespace {

constexpr const char* kWaitTitle = "查询等待确认";
constexpr const char* kWaitQuestion =
    "将本表导出到EXCEL，因为公式每一期验证数据较多可能需要数分钟，确认需要执行并等待吗？";

} // namespace

ExportCommands::ExportCommands(Workbench& workbench, CommandPanel& panel, const ManageMenu& manage,
                               const HistoryMenu& history, const FormulaListModel& list, UrlOpener& opener,
                               ShownFormulas shown, QWidget* window)
    : QObject(window), workbench_(workbench), list_(list), opener_(opener), shown_(std::move(shown)), window_(window) {
    setObjectName(QStringLiteral("ExportCommands"));
    connect(panel.exportButton(), &QPushButton::clicked, this, &ExportCommands::exportHistoryGrid);
    connect(history.exportGrid, &QAction::triggered, this, &ExportCommands::exportHistoryGrid);
    connect(manage.exportList, &QAction::triggered, this, &ExportCommands::exportFormulaList);
}

void ExportCommands::exportHistoryGrid() {
    if (!workbench_.isOpen())
        return;
    // shown_ yields a range only while the grid shows formula columns, and only then is the long
    // wait confirmed; declining returns before anything is written.
    const std::optional<FormulaRange> formulas = shown_();
    if (formulas && !MessageBox::question(window_, QString::fromUtf8(kWaitTitle), QString::fromUtf8(kWaitQuestion)))
        return;
    finish([&] { return workbench_.exports().historyGrid(formulas); });
}

void ExportCommands::exportFormulaList() {
    if (!workbench_.isOpen())
        return;
    // The list's current Chinese-form flag is read when the writer runs, so the file matches what
    // the list shows.
    finish([this] { return workbench_.exports().formulaList(list_.showChinese()); });
}

// The status bar is told only when exportWorkbook returns a location; an empty result leaves it
// unchanged.
void ExportCommands::finish(const std::function<std::filesystem::path()>& write) {
    if (const std::optional<QString> where = exportWorkbook(window_, opener_, write))
        emit statusMessage(*where);
}

} // namespace kestrel::ui

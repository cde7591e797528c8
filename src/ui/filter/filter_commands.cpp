/*
 * Opens a filter window over the workbench's formula list and its model when the command panel's
 * filter button is clicked. The window is built on the first click and reused by every later
 * click.
 */
#include "ui/filter/filter_commands.h"

#include "core/workbench/workbench.h"
#include "ui/common/command_panel.h"
#include "ui/filter/filter_window.h"

#include <QPushButton>

namespace kestrel::ui {

FilterCommands::FilterCommands(Workbench& workbench, CommandPanel& panel, FormulaListModel& list, QWidget* window)
    : QObject(window), workbench_(workbench), list_(list), window_(window) {
    setObjectName(QStringLiteral("FilterCommands"));
    connect(panel.filterButton(), &QPushButton::clicked, this, &FilterCommands::openFilter);
}

void FilterCommands::openFilter() {
    // The window is parented to window_, so Qt deletes it along with the main window.
    if (!filter_)
        filter_ = new FilterWindow(workbench_.list(), list_, window_);
    // Window-modal without waiting: the main window's event loop goes on delivering results.
    filter_->open();
}

} // namespace kestrel::ui

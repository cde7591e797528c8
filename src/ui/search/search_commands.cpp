/*
 * Wires the panel's search button to a SearchWindow that is created on demand, and forwards that
 * window's status messages.
 */
#include "ui/search/search_commands.h"

#include "ui/common/command_panel.h"
#include "ui/search/search_window.h"

#include <QPushButton>

namespace kestrel::ui {

SearchCommands::SearchCommands(Workbench& workbench, CommandPanel& panel, UrlOpener& opener, QWidget* window)
    : QObject(window), workbench_(workbench), opener_(opener), window_(window) {
    setObjectName(QStringLiteral("SearchCommands"));
    connect(panel.searchButton(), &QPushButton::clicked, this, &SearchCommands::openSearch);
}

void SearchCommands::openSearch() {
    // search_ is a QPointer, so it reads null again once the window is deleted, and a fresh window
    // is made.
    if (!search_) {
        search_ = new SearchWindow(workbench_, opener_, window_);
        connect(search_, &SearchWindow::statusMessage, this, &SearchCommands::statusMessage);
    }
    // Window-modal without waiting: the main window's event loop goes on delivering results.
    search_->open();
}

} // namespace kestrel::ui

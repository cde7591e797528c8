#pragma once
// Command22 "公式搜索(&F)": opens the search window over the main window, and carries what it
// writes into the book back to the main window's refresh.

#include "ui/search/search_window.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace kestrel {
class Workbench;
}

namespace kestrel::ui {

class CommandPanel;
class UrlOpener;

class SearchCommands : public QObject {
    Q_OBJECT
public:
    SearchCommands(Workbench& workbench, CommandPanel& panel, UrlOpener& opener, QWidget* window);

    // The open search window, null while none is open.
    SearchWindow* searchWindow() const { return search_; }

signals:
    void statusMessage(const QString& text);

private:
    void openSearch();

    Workbench& workbench_;
    UrlOpener& opener_;
    QWidget* window_;
    QPointer<SearchWindow> search_; // made anew each time it opens: its state lives while it is open
};

} // namespace kestrel::ui

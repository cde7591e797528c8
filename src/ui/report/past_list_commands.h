#pragma once
// "公式往期位置值结果列表": after the warning question, the past-period list of the current
// list's selected formulas runs on the workbench's pool with the progress bar showing how far it
// is, then the history list window shows it; its exports are handled here.

#include "core/workbench/workbench.h"

#include <QObject>
#include <memory>

class QProgressBar;
class QWidget;

namespace kestrel::ui {

class CommandPanel;
class HistoryListWindow;
class UrlOpener;
class WaitCursor;

class PastListCommands : public QObject {
    Q_OBJECT
public:
    // Connects the panel's command; progress is the main window's bar; owned by window, over
    // which the list window opens.
    PastListCommands(Workbench& workbench, CommandPanel& panel, QProgressBar& progress, UrlOpener& opener,
                     QWidget* window);
    ~PastListCommands() override;

    // Null until the first results arrive.
    HistoryListWindow* historyListWindow() const { return list_; }

signals:
    // The run started by the command has ended, shown or not.
    void finished();
    // Where an exported workbook went, for the status bar.
    void statusMessage(const QString& text);

private:
    void start();
    void progressed(std::size_t done, std::size_t total);
    void ended(const PastOutcome& outcome);
    // The list window's grid as the workbook fileName: Print.xlsx by its export button,
    // Jieguo.xlsx by a double click.
    void exportList(const char* fileName);

    Workbench& workbench_;
    CommandPanel& panel_;
    QProgressBar& progress_;
    UrlOpener& opener_;
    QWidget* window_;
    HistoryListWindow* list_ = nullptr;
    std::unique_ptr<WaitCursor> busy_;
};

} // namespace kestrel::ui

#pragma once
// The history commands of the main window: storing the draw typed into the entry row, the three
// deletions from the end of the history and the text export.

#include <QObject>

class QMenu;

namespace kestrel::ui {

class CommandPanel;
class HistoryPanel;
class MainWindow;
class UrlOpener;

class HistoryCommands : public QObject {
    Q_OBJECT
public:
    // Connects the entry row, the history buttons and the deletions of historyMenu. The text
    // export opens its file through opener (the desktop shows a file address in its viewer).
    HistoryCommands(MainWindow& window, HistoryPanel& panel, CommandPanel& commands, QMenu& historyMenu,
                    UrlOpener& opener);

    // The draw in the entry row, checked and stored; a refused draw keeps its texts.
    void storeTypedDraw();
    // Command3: the latest draw, without asking.
    void deleteLastDraw();
    // mnuDlzd: every draw after a period the user gives.
    void deleteAfterChosenPeriod();
    // mnuEszhzd: the latest N draws, N given by the user.
    void deleteChosenCount();
    // cmdLsdcTxt: the history as a text file, opened in the desktop's viewer.
    void exportText();

private:
    // A menu deletion: the deletion, the compaction, then the main refresh.
    template <typename Deletion> void deleteAndCompact(Deletion deletion);
    void reportStoreError(const std::exception& e);

    MainWindow& window_;
    HistoryPanel& panel_;
    UrlOpener& opener_;
};

} // namespace kestrel::ui

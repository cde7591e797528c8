#pragma once
// The history commands of the main window: storing the draw typed into the entry row, the three
// deletions from the end of the history, the text export and the proposed next period.

#include "ui/common/popup_menus.h"

#include <QObject>

class QWidget;

namespace kestrel {
class Workbench;
struct DeletionOutcome;
} // namespace kestrel

namespace kestrel::ui {

class CommandPanel;
class HistoryPanel;
class UrlOpener;

class HistoryCommands : public QObject {
    Q_OBJECT
public:
    // Connects the entry row, the history buttons and the deletions of the history menu. The
    // text export opens its file through opener (the desktop shows a file address in its viewer).
    HistoryCommands(Workbench& workbench, HistoryPanel& panel, CommandPanel& commands, const HistoryMenu& menu,
                    UrlOpener& opener, QWidget* window);

    // proposeNextPeriod: the next period number into Text1, the latest stored one into Text3; both
    // keep their text while no draw is stored.
    void showNextPeriod();
    // After the history lost draws: the next period, and the day after the latest draw's date.
    void proposeNextDraw();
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

signals:
    // A line for the status bar (where an exported file went).
    void statusMessage(const QString& text);

private:
    // A menu deletion (which compacts and lists the formulas again), then the next draw proposed.
    void deleteFromMenu(const std::function<DeletionOutcome()>& deletion);
    void reportStoreError(const QString& message);

    Workbench& workbench_;
    HistoryPanel& panel_;
    CommandPanel& commands_;
    UrlOpener& opener_;
    QWidget* window_;
};

} // namespace kestrel::ui

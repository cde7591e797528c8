#pragma once
// The main window: the application shell. It holds the workbench of the run, hosts every
// command, and runs the main refresh that every change of the history or the formula book ends
// with. The evaluation runs on the workbench's pool; its results are painted as they arrive.

#include "core/workbench/workbench.h"

#include <QMainWindow>
#include <filesystem>
#include <memory>

class QProgressBar;

namespace kestrel::platform {
class QtPageFetcher;
}

namespace kestrel::ui {

class ChangeLock;
class CommandPanel;
struct HistoryMenu;
struct ManageMenu;
class FormulaListModel;
class FormulaPanel;
class HistoryCommands;
class HistoryGridModel;
class HistoryPanel;
class ReferenceWindow;
class SettingsMenu;
class UrlOpener;

class MainWindow : public QMainWindow, private WorkbenchObserver {
    Q_OBJECT
public:
    // Starts up on the database in dataDir; a database that cannot be opened is reported and the
    // window runs with empty views.
    MainWindow(const std::filesystem::path& dataDir, SettingsStore& settingsStore, UrlOpener& urlOpener,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The main refresh after the workbench has listed the current table: formula list, history
    // grid, evaluation, always in this order. It follows every change the workbench tells of.
    void refresh();
    // Starts the evaluation of the current table (and, with Check1, the per-period results).
    void evaluateFormulas();
    // True while an evaluation's results are still to come.
    bool evaluating() const { return workbench_.evaluation().evaluating(); }

    Workbench& workbench() { return workbench_; }
    // The open store, or null when the database could not be opened.
    Store* store() { return workbench_.store(); }
    SettingsService& settings() { return workbench_.settings(); }
    bool killFlag() const { return workbench_.killFlag(); }
    FormulaListModel& formulaList() { return *formulaList_; }
    HistoryGridModel& historyGrid() { return *historyGrid_; }
    // The one fetcher of the online updates.
    PageFetcher& fetcher();
    // The reference window, null until it was first opened.
    ReferenceWindow* referenceWindow() const { return reference_; }

signals:
    // The evaluation started by the last refresh has delivered everything.
    void evaluationFinished();

private:
    // The one place that decides what the window redraws after a change: the views after the
    // history, the book or the list changed, the commands that change them while an update runs.
    void workbenchChanged(Changes changes) override;
    // The commands greyed while an online update runs.
    void guardChangingCommands(const ManageMenu& manage, const HistoryMenu& history);
    void buildWindow(UrlOpener& urlOpener);
    void connectCommands(UrlOpener& urlOpener);
    void openStore(const std::filesystem::path& dataDir);
    void rebuildHistoryGrid();
    // Check1: whether the history grid shows the formulas' per-period results, and its handler.
    bool showsPerPeriodResults() const;
    void perPeriodOptionChanged();
    // HScroll1 moved: the grid shows the page from its value, and only that page is evaluated.
    void pageChanged();
    EvaluationEvents evaluationEvents();
    void showBusy(bool busy);
    void openReference();

    Workbench workbench_;
    std::unique_ptr<ChangeLock> changeLock_;
    platform::QtPageFetcher* fetcher_ = nullptr;

    FormulaPanel* formulaPanel_ = nullptr;
    HistoryPanel* historyPanel_ = nullptr;
    CommandPanel* commandPanel_ = nullptr;
    FormulaListModel* formulaList_ = nullptr;
    HistoryGridModel* historyGrid_ = nullptr;
    SettingsMenu* settingsMenu_ = nullptr;
    HistoryCommands* historyCommands_ = nullptr;
    ReferenceWindow* reference_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

} // namespace kestrel::ui

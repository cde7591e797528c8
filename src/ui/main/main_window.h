#pragma once
// The main window: the application shell. It owns the store, the settings and the shared state
// of a run, hosts every command, and runs the main refresh that every change of the history or
// the formula book ends with.

#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/selection_flags.h"
#include "core/formula/formula_record.h"
#include "core/store/settings.h"
#include "core/store/store.h"

#include <QMainWindow>
#include <filesystem>
#include <optional>

class QMenu;

namespace kestrel::ui {

// Title of the boxes that report a database failure.
inline constexpr const char* kStoreErrorTitle = "数据库错误";

class CommandPanel;
class FormulaListModel;
class FormulaPanel;
class HistoryCommands;
class HistoryGridModel;
class HistoryPanel;
class SettingsMenu;
class UrlOpener;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Starts up on the database in dataDir; a database that cannot be opened is reported and the
    // window runs with empty views.
    MainWindow(const std::filesystem::path& dataDir, SettingsStore& settingsStore, UrlOpener& urlOpener,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The main refresh: formula list, history grid, evaluation, always in this order. The list
    // rebuild selects every formula, unless a single deletion hands over the flags to keep.
    void refresh(std::optional<SelectionFlags> keptSelection = std::nullopt);
    // The three stages of the main refresh, also run on their own by the commands that need
    // only one of them.
    void rebuildFormulaList();
    void rebuildHistoryGrid();
    void evaluateFormulas();
    // The last two stages, after a change of the history alone.
    void refreshHistory();
    // QihaoXianshi: the next period number into Text1, the latest stored one into Text3; both
    // keep their text while no draw is stored.
    void showNextPeriod();

    // The open store, or null when the database could not be opened.
    Store* store() { return store_ ? &*store_ : nullptr; }
    SettingsService& settings() { return *settings_; }
    bool killFlag() const { return killFlag_; }
    // Sets the kill flag and shows it in the 杀/生 options.
    void setKillFlag(bool kill);
    bool showChinese() const { return showChinese_; }
    void setShowChinese(bool showChinese);
    FormulaListModel& formulaList() { return *formulaList_; }
    HistoryGridModel& historyGrid() { return *historyGrid_; }
    FormulaPanel& formulaPanel() { return *formulaPanel_; }
    CommandPanel& commandPanel() { return *commandPanel_; }
    QMenu& manageMenu() { return *manageMenu_; }
    UrlOpener& urlOpener() { return urlOpener_; }

private:
    void buildWindow(UrlOpener& urlOpener);
    void readSettings(SettingsStore& settingsStore);
    void connectCommands();
    void openStore(const std::filesystem::path& dataDir);
    // Check1: whether the history grid shows the formulas' per-period results, and its handler.
    bool showsPerPeriodResults() const;
    void perPeriodOptionChanged();

    UrlOpener& urlOpener_;
    static int workerThreads();
    // Fills the history grid's formula columns with the per-period results of formulas.
    void showPeriodResults(const std::vector<FormulaRecord>& formulas);

    std::optional<SettingsService> settings_; // read in its place in the start-up
    std::optional<Store> store_;
    HistoryHandle history_;            // columnar copy of the store's history ...
    std::uint64_t historyVersion_ = 0; // ... as it was at this version
    bool showChinese_ = true;
    bool killFlag_ = true;

    FormulaPanel* formulaPanel_ = nullptr;
    HistoryPanel* historyPanel_ = nullptr;
    CommandPanel* commandPanel_ = nullptr;
    FormulaListModel* formulaList_ = nullptr;
    HistoryGridModel* historyGrid_ = nullptr;
    SettingsMenu* settingsMenu_ = nullptr;
    HistoryCommands* historyCommands_ = nullptr;
    QMenu* manageMenu_ = nullptr;
    QMenu* historyMenu_ = nullptr;
};

} // namespace kestrel::ui

/*
 * Builds the main window around one Workbench: the formula panel and history panel sit side by
 * side in a splitter, the command panel below them, and a chance status and a progress bar in the
 * status bar. Each command group is a QObject child wired to the workbench and the panels, and all
 * their status messages feed the status bar. The workbench reports changes through
 * workbenchChanged, which syncs the sense and position controls and then runs refresh: list
 * caption, history grid rebuild, new evaluation. Evaluation results return as queued calls through
 * the poster and are painted by the callbacks from evaluationEvents.
 */
#include "ui/main/main_window.h"

#include "core/evaluate/grid_pages.h"
#include "core/store/data_dir.h"
#include "platform/qt_page_fetcher.h"
#include "ui/analysis/backtest_commands.h"
#include "ui/analysis/calculation_commands.h"
#include "ui/analysis/calculation_variant.h"
#include "ui/common/change_lock.h"
#include "ui/common/command_panel.h"
#include "ui/common/popup_menus.h"
#include "ui/filter/filter_commands.h"
#include "ui/formula/formula_chance_status.h"
#include "ui/formula/formula_commands.h"
#include "ui/formula/formula_list_commands.h"
#include "ui/formula/formula_list_model.h"
#include "ui/formula/formula_panel.h"
#include "ui/formula/formula_update_commands.h"
#include "ui/history/history_commands.h"
#include "ui/history/history_grid_model.h"
#include "ui/history/history_panel.h"
#include "ui/history/online_history_commands.h"
#include "ui/main/export_commands.h"
#include "ui/main/settings_menu.h"
#include "ui/reference/reference_window.h"
#include "ui/report/past_list_commands.h"
#include "ui/search/search_commands.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/wheel_scroller.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDate>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kestrel::ui {
namespace {

constexpr const char* kWindowTitle = "华东15选5Quillmark — 单机版";
constexpr const char* kEvaluatingText = "正在计算公式……";

void popupOnRightClick(GridView* grid, QMenu* menu) {
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
}

// The grid is held still, not hidden, while it is rebuilt: hiding it would take the keyboard
// focus (and with it the wheel) away from it.
class HeldGrid {
public:
    explicit HeldGrid(QWidget* grid) : grid_(grid) { grid_->setUpdatesEnabled(false); }
    ~HeldGrid() { grid_->setUpdatesEnabled(true); }
    HeldGrid(const HeldGrid&) = delete;
    HeldGrid& operator=(const HeldGrid&) = delete;

private:
    QWidget* grid_;
};

} // namespace

// The order matters: the widgets exist before settings are shown on them, the store is opened
// before the commands are connected and before the first refresh, and the window registers as
// observer last, so changes made during start-up are not delivered to it and the explicit refresh
// covers them.
MainWindow::MainWindow(const std::filesystem::path& dataDir, SettingsStore& settingsStore, UrlOpener& urlOpener,
                       QWidget* parent)
    : QMainWindow(parent), workbench_(settingsStore), changeLock_(std::make_unique<ChangeLock>()) {
    // Results of the pool's work are applied on this thread, through its event loop; queued
    // calls die with the window.
    workbench_.setPoster([this](std::function<void()> apply) {
        // Each apply becomes a queued call on this object, so it runs on the thread this window
        // lives in once control is back in the event loop.
        QMetaObject::invokeMethod(this, std::move(apply), Qt::QueuedConnection);
    });
    buildWindow(urlOpener);

    // One wheel handler serves the grids of every window; it goes with this window.
    qApp->installEventFilter(new WheelScroller(this));
    settingsMenu_ = new SettingsMenu(workbench_.settings(), settingsStore, this);
    // The two method options are exclusive, and exactly one is checked from the stored flag:
    // selectedMethod false checks the best-method option.
    const bool selected = workbench_.currentSettings().selectedMethod;
    commandPanel_->selectedMethodOption()->setChecked(selected);
    commandPanel_->bestMethodOption()->setChecked(!selected);
    // The list starts in the Chinese form, on position 1, with the sense 杀.
    formulaPanel_->killOption()->setChecked(true);
    // The yyyy-MM-dd pattern gives a four-digit year and two-digit month and day.
    historyPanel_->dateField()->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    openStore(dataDir);
    connectCommands(urlOpener);
    // showNextPeriod needs historyCommands_, which exists only after connectCommands.
    historyCommands_->showNextPeriod();
    refresh();
    historyGrid_->setCurrentPosition(1);
    workbench_.addObserver(*this);
}

MainWindow::~MainWindow() {
    // Unregistered first, so no change reaches the window while its members are torn down.
    workbench_.removeObserver(*this);
}

void MainWindow::workbenchChanged(Changes changes) {
    // Only a Busy change touches the lock, and the lock follows updatingOnline, so other busy work
    // leaves the commands enabled.
    if (changes.has(Change::Busy))
        changeLock_->setLocked(workbench_.updatingOnline());
    // Changes that do not touch the views stop here, so a Busy change alone triggers no refresh.
    if (!changes.touchesViews())
        return;
    // A formula entered or read may set the sense later bracket lines take.
    formulaPanel_->showSense(workbench_.killFlag());
    const int position = workbench_.position();
    // The position option and the grid follow the workbench's position before refresh, whose
    // caption reads the same position.
    formulaPanel_->positionOption(position)->setChecked(true);
    historyGrid_->setCurrentPosition(position);
    refresh();
}

void MainWindow::guardChangingCommands(const ManageMenu& manage, const HistoryMenu& history) {
    changeLock_->guard({historyPanel_->numberBox(1), historyPanel_->numberBox(2), historyPanel_->numberBox(3),
                        historyPanel_->numberBox(4), historyPanel_->numberBox(5), historyPanel_->deleteLastButton(),
                        history.deleteAfter, history.deleteCount, historyPanel_->onlineUpdateButton(),
                        formulaPanel_->addButton(), formulaPanel_->readFileButton(), formulaPanel_->updateButton(),
                        formulaPanel_->clearAllButton(), manage.deleteThis, manage.deleteSelected, manage.deleteLast,
                        manage.deleteUnselected});
}

PageFetcher& MainWindow::fetcher() {
    return *fetcher_;
}

// Models are created and attached to their views before the layout is built.
void MainWindow::buildWindow(UrlOpener& urlOpener) {
    setWindowTitle(QString::fromUtf8(kWindowTitle));

    formulaPanel_ = new FormulaPanel(this);
    historyPanel_ = new HistoryPanel(this);
    commandPanel_ =
        new CommandPanel(urlOpener, documentationLinks(workbench_.currentSettings(), executableDir()), this);

    formulaList_ = new FormulaListModel(workbench_.list(), this);
    // The list observer brackets every change of the workbench's list with the model's
    // about-to-change and changed calls, so the list model can keep its attached view consistent.
    workbench_.setListObserver(
        {[this] { formulaList_->listAboutToChange(); }, [this] { formulaList_->listChanged(); }});
    formulaPanel_->list()->setModel(formulaList_);
    historyGrid_ = new HistoryGridModel(this);
    historyPanel_->grid()->setModel(historyGrid_);

    auto* views = new QSplitter(Qt::Horizontal, this);
    views->addWidget(formulaPanel_);
    views->addWidget(historyPanel_);
    // Extra width goes to the formula list; the history grid has fixed narrow columns.
    views->setStretchFactor(0, 1);
    views->setStretchFactor(1, 0);
    // Neither side can be dragged down to zero width.
    views->setChildrenCollapsible(false);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(views, 1);
    layout->addWidget(commandPanel_);
    setCentralWidget(central);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setTextVisible(false);
    progress_->setValue(0);
    // The rest of the status line is for messages such as where an export went.
    progress_->setFixedWidth(240);
    // Permanent widgets sit at the right of the status bar and are not covered by showMessage
    // texts.
    statusBar()->addPermanentWidget(new FormulaChanceStatus(*formulaList_, *formulaPanel_->list(), this));
    statusBar()->addPermanentWidget(progress_);
    resize(1280, 800);
}

// A failing open is reported and not rethrown, so construction continues with empty views; a
// StoreError shows its own text, any other exception gets a prefix. Later handlers check
// workbench_.isOpen() before they act.
void MainWindow::openStore(const std::filesystem::path& dataDir) {
    try {
        workbench_.open(dataDir);
    } catch (const StoreError& e) {
        MessageBox::warning(this, QString::fromUtf8(kStoreErrorTitle), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        MessageBox::warning(this, QString::fromUtf8(kStoreErrorTitle),
                            QStringLiteral("无法打开数据库：") + QString::fromUtf8(e.what()));
    }
}

void MainWindow::connectCommands(UrlOpener& urlOpener) {
    // Created first because the update commands below take the fetcher by reference.
    fetcher_ = new platform::QtPageFetcher(std::chrono::seconds(20), this);
    connect(commandPanel_->settingsButton(), &QPushButton::clicked, this,
            [this] { settingsMenu_->popup(QCursor::pos()); });
    // Choosing a search window entry only starts a new evaluation; the grid is not rebuilt.
    connect(settingsMenu_, &SettingsMenu::windowEntryChosen, this, &MainWindow::evaluateFormulas);
    for (QRadioButton* method : {commandPanel_->bestMethodOption(), commandPanel_->selectedMethodOption()})
        connect(method, &QRadioButton::clicked, this, [this] {
            // Both options store the same flag, read from the selected option after the click, so
            // either click records whether the selected method is now checked.
            workbench_.settings().setSelectedMethod(commandPanel_->selectedMethodOption()->isChecked());
        });
    connect(commandPanel_->perPeriodCheck(), &QCheckBox::toggled, this, &MainWindow::perPeriodOptionChanged);
    // rebuildHistoryGrid blocks the scroll bar's signals while it changes the maximum, so a
    // rebuild does not loop back into pageChanged through this connection.
    connect(commandPanel_->pageScrollBar(), &QScrollBar::valueChanged, this, &MainWindow::pageChanged);
    connect(commandPanel_->referenceButton(), &QPushButton::clicked, this, &MainWindow::openReference);

    auto* formulas = new FormulaCommands(workbench_, *formulaPanel_, *formulaList_, urlOpener, this);
    // One status lambda is shared by every command group below.
    const auto showStatus = [bar = statusBar()](const QString& text) { bar->showMessage(text); };
    connect(formulas, &FormulaCommands::statusMessage, this, showStatus);

    const ManageMenu manage = makeManageMenu(this);
    auto* list = new FormulaListCommands(workbench_, *formulaPanel_, *formulaList_, manage, urlOpener, this);
    connect(list, &FormulaListCommands::statusMessage, this, showStatus);
    new FormulaUpdateCommands(workbench_, *formulaPanel_, *fetcher_, this);
    new FilterCommands(workbench_, *commandPanel_, *formulaList_, this);

    const HistoryMenu history = makeHistoryMenu(this);
    popupOnRightClick(historyPanel_->grid(), history.menu);
    historyCommands_ = new HistoryCommands(workbench_, *historyPanel_, *commandPanel_, history, urlOpener, this);
    connect(historyCommands_, &HistoryCommands::statusMessage, this, showStatus);
    auto* online = new OnlineHistoryCommands(workbench_, *fetcher_, historyPanel_->onlineUpdateButton(), this);
    // After an online update the history commands propose the next draw.
    connect(online, &OnlineHistoryCommands::historyUpdated, historyCommands_, &HistoryCommands::proposeNextDraw);
    connect(online, &OnlineHistoryCommands::statusMessage, this, showStatus);

    auto* variant = new CalculationVariant(workbench_, *commandPanel_, this);
    auto* calculation = new CalculationCommands(workbench_, *commandPanel_, *variant, urlOpener, this);
    connect(calculation, &CalculationCommands::statusMessage, this, showStatus);
    new BacktestCommands(workbench_, *commandPanel_, *variant, this);
    auto* pastList = new PastListCommands(workbench_, *commandPanel_, *progress_, urlOpener, this);
    connect(pastList, &PastListCommands::statusMessage, this, showStatus);

    // While Check1 is on the history grid shows one page of formula columns: the export writes
    // that page.
    const auto shownFormulas = [this]() -> std::optional<FormulaRange> {
        if (!showsPerPeriodResults())
            return std::nullopt;
        // firstOrdinal is one-based: a first ordinal of 41 gives a range starting at index 40 with
        // kGridPageSize entries.
        const auto first = static_cast<std::size_t>(historyGrid_->firstOrdinal() - 1);
        return FormulaRange{first, static_cast<std::size_t>(kGridPageSize)};
    };
    auto* exports =
        new ExportCommands(workbench_, *commandPanel_, manage, history, *formulaList_, urlOpener, shownFormulas, this);
    connect(exports, &ExportCommands::statusMessage, this, showStatus);
    // Runs after the manage and history menus exist, since their actions are among those guarded.
    guardChangingCommands(manage, history);

    auto* search = new SearchCommands(workbench_, *commandPanel_, urlOpener, this);
    connect(search, &SearchCommands::statusMessage, this, showStatus);
}

// Created on the first request and reused after that; each opening shows the latest draw, or none
// when the history is empty, and brings the window to the front.
void MainWindow::openReference() {
    if (!reference_)
        reference_ = new ReferenceWindow(this);
    const auto& history = workbench_.history();
    reference_->showDraw(history.empty() ? std::nullopt : std::optional<DrawRecord>(history.back()));
    reference_->show();
    reference_->raise();
    reference_->activateWindow();
}

bool MainWindow::showsPerPeriodResults() const {
    return commandPanel_->perPeriodCheck()->isChecked();
}

void MainWindow::perPeriodOptionChanged() {
    refresh();
    // The formula columns take the width the formula list does not need to show all of its
    // own columns; without them the history side goes back to its narrow width.
    if (auto* views = qobject_cast<QSplitter*>(historyPanel_->parentWidget())) {
        // The list's layout width plus two splitter handles: with a 1200-wide splitter, a list
        // width of 700 and handles of 5, listWidth is 710, so with Check1 on the history side gets
        // 490; with it off the history side is asked for 0.
        const int listWidth = formulaPanel_->list()->layoutWidth() + 2 * views->handleWidth();
        const int historyWidth = showsPerPeriodResults() ? std::max(0, views->width() - listWidth) : 0;
        views->setSizes({views->width() - historyWidth, historyWidth});
    }
}

void MainWindow::refresh() {
    // Held for the whole refresh, evaluation start included, so the grid repaints once when
    // refresh returns.
    const HeldGrid held(historyPanel_->grid());
    formulaList_->setCaption(toQString(positionOrdinal(workbench_.position())), workbench_.currentSettings().weighted);
    rebuildHistoryGrid();
    evaluateFormulas();
}

void MainWindow::rebuildHistoryGrid() {
    // The page range follows every rebuild of the list: a page past the last one is drawn back.
    const int formulas = workbench_.list().size();
    QScrollBar* pages = commandPanel_->pageScrollBar();
    {
        // Without the blocker, a shrinking maximum that clamps the value would fire valueChanged
        // and start pageChanged in the middle of this rebuild.
        const QSignalBlocker quiet(pages);
        pages->setMaximum(lastPageStart(formulas));
    }
    // The page bar is usable only while Check1 is on.
    pages->setEnabled(showsPerPeriodResults());
    const int first = pages->value();
    // With Check1 off the grid gets zero formula columns; with it on, pageLength gives the column
    // count of the page that starts at first for the list's size.
    historyGrid_->setDraws(workbench_.history(), showsPerPeriodResults() ? pageLength(first, formulas) : 0, first);
    historyPanel_->showLastRows();
}

void MainWindow::pageChanged() {
    // Without an open store or without Check1 a page move does nothing.
    if (!workbench_.isOpen() || !showsPerPeriodResults())
        return;
    {
        // Scoped so that grid updates resume before the evaluation starts.
        const HeldGrid held(historyPanel_->grid());
        rebuildHistoryGrid();
    }
    showBusy(true);
    // Only the page is evaluated here, not the whole list.
    workbench_.evaluation().startPageEvaluation(commandPanel_->pageScrollBar()->value(), evaluationEvents());
}

void MainWindow::showBusy(bool busy) {
    // A range of 0..0 makes the bar show that work goes on without saying how much is left.
    progress_->setRange(0, busy ? 0 : 100);
    progress_->setValue(0);
    progress_->setToolTip(busy ? QString::fromUtf8(kEvaluatingText) : QString());
}

// Each start gets a fresh set of callbacks: list results update the list model, each block of
// periods fills grid columns, and the end clears the busy bar and emits evaluationFinished. They
// capture this, so they rely on running through the poster's queued calls on this window.
EvaluationEvents MainWindow::evaluationEvents() {
    EvaluationEvents events;
    events.listEvaluated = [this] { formulaList_->resultsChanged(); };
    events.periods = [this](std::span<const PeriodColumn> block) { historyGrid_->setPeriodColumns(block); };
    events.finished = [this] {
        showBusy(false);
        emit evaluationFinished();
    };
    return events;
}

void MainWindow::evaluateFormulas() {
    if (!workbench_.isOpen())
        return;
    showBusy(true);
    // The page value is passed so that per-period results start on the page the grid shows.
    workbench_.evaluation().startEvaluation(showsPerPeriodResults(), evaluationEvents(),
                                            commandPanel_->pageScrollBar()->value());
}

} // namespace kestrel::ui

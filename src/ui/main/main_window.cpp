#include "ui/main/main_window.h"

#include "core/evaluate/yansuan.h"
#include "core/formula/formula_table.h"
#include "core/history/period_numbers.h"
#include "ui/main/command_panel.h"
#include "ui/widgets/controls.h"
#include "ui/formula/formula_commands.h"
#include "ui/formula/formula_list_commands.h"
#include "ui/formula/formula_list_model.h"
#include "ui/formula/formula_panel.h"
#include "ui/widgets/grid_view.h"
#include "ui/history/history_commands.h"
#include "ui/history/history_grid_model.h"
#include "ui/history/history_panel.h"
#include "ui/widgets/message_box.h"
#include "ui/main/popup_menus.h"
#include "ui/main/settings_menu.h"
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
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>

namespace kestrel::ui {
namespace {

constexpr const char* kWindowTitle = "华东15选5Quillmark — 单机版";
// Formula columns come in pages of this many for the page scroll bar.
constexpr int kFormulaPage = 500;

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

MainWindow::MainWindow(const std::filesystem::path& dataDir, SettingsStore& settingsStore, UrlOpener& urlOpener,
                       QWidget* parent)
    : QMainWindow(parent), urlOpener_(urlOpener) {
    buildWindow(urlOpener);

    // The attribute list is the core's fixed table; the list starts in the Chinese form on
    // position 1 (the store starts there too).
    showChinese_ = true;
    // One wheel handler serves the grids of every window; it goes with this window.
    qApp->installEventFilter(new WheelScroller(this));
    readSettings(settingsStore);
    killFlag_ = true;
    formulaPanel_->killOption()->setChecked(true);
    historyPanel_->dateField()->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    openStore(dataDir);
    showNextPeriod();
    refresh();
    historyGrid_->setCurrentPosition(1);

    connectCommands();
    historyCommands_ = new HistoryCommands(*this, *historyPanel_, *commandPanel_, *historyMenu_, urlOpener);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildWindow(UrlOpener& urlOpener) {
    setWindowTitle(QString::fromUtf8(kWindowTitle));

    formulaPanel_ = new FormulaPanel(this);
    historyPanel_ = new HistoryPanel(this);
    commandPanel_ = new CommandPanel(urlOpener, this);

    formulaList_ = new FormulaListModel(this);
    formulaPanel_->list()->setModel(formulaList_);
    historyGrid_ = new HistoryGridModel(this);
    historyPanel_->grid()->setModel(historyGrid_);

    auto* views = new QSplitter(Qt::Horizontal, this);
    views->addWidget(formulaPanel_);
    views->addWidget(historyPanel_);
    // Extra width goes to the formula list; the history grid has fixed narrow columns.
    views->setStretchFactor(0, 1);
    views->setStretchFactor(1, 0);
    views->setChildrenCollapsible(false);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(views, 1);
    layout->addWidget(commandPanel_);
    setCentralWidget(central);

    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->setTextVisible(false);
    progress->setValue(0);
    statusBar()->addPermanentWidget(progress, 1);

    manageMenu_ = makeManageMenu(this);
    historyMenu_ = makeHistoryMenu(this);
    resize(1280, 800);
}

void MainWindow::readSettings(SettingsStore& settingsStore) {
    settings_.emplace(settingsStore);
    settingsMenu_ = new SettingsMenu(*settings_, settingsStore, this);
    const bool selected = settings_->current().selectedMethod;
    commandPanel_->selectedMethodOption()->setChecked(selected);
    commandPanel_->bestMethodOption()->setChecked(!selected);
}

void MainWindow::openStore(const std::filesystem::path& dataDir) {
    try {
        store_.emplace(Store::open(dataDir));
    } catch (const StoreError& e) {
        MessageBox::warning(this, QString::fromUtf8(kStoreErrorTitle), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        MessageBox::warning(this, QString::fromUtf8(kStoreErrorTitle),
                            QStringLiteral("无法打开数据库：") + QString::fromUtf8(e.what()));
    }
}

void MainWindow::connectCommands() {
    connect(commandPanel_->settingsButton(), &QPushButton::clicked, this,
            [this] { settingsMenu_->popup(QCursor::pos()); });
    connect(settingsMenu_, &SettingsMenu::windowEntryChosen, this, &MainWindow::evaluateFormulas);
    for (QRadioButton* method : {commandPanel_->bestMethodOption(), commandPanel_->selectedMethodOption()})
        connect(method, &QRadioButton::clicked, this,
                [this] { settings_->setSelectedMethod(commandPanel_->selectedMethodOption()->isChecked()); });
    for (QRadioButton* sense : {formulaPanel_->killOption(), formulaPanel_->keepOption()})
        connect(sense, &QRadioButton::clicked, this, [this] { killFlag_ = formulaPanel_->killOption()->isChecked(); });
    popupOnRightClick(historyPanel_->grid(), historyMenu_);
    connect(commandPanel_->perPeriodCheck(), &QCheckBox::toggled, this, &MainWindow::perPeriodOptionChanged);
    new FormulaCommands(*this);
    new FormulaListCommands(*this);
}

void MainWindow::setKillFlag(bool kill) {
    killFlag_ = kill;
    (kill ? formulaPanel_->killOption() : formulaPanel_->keepOption())->setChecked(true);
}

void MainWindow::setShowChinese(bool showChinese) {
    showChinese_ = showChinese;
    formulaList_->setShowChinese(showChinese);
}

void MainWindow::showNextPeriod() {
    if (!store_)
        return;
    if (const auto proposal = QihaoXianshi(store_->history())) {
        historyPanel_->periodField()->setText(QString::number(proposal->next));
        commandPanel_->lastPeriodField()->setText(QString::number(proposal->last));
    }
}

bool MainWindow::showsPerPeriodResults() const {
    return commandPanel_->perPeriodCheck()->isChecked();
}

void MainWindow::perPeriodOptionChanged() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int formulas = store_ ? store_->formulaCount() : 0;
    commandPanel_->pageScrollBar()->setMaximum((formulas - 1) / kFormulaPage * kFormulaPage + 1);
    refreshHistory();
    // The formula columns need room: the history side of the splitter takes half the width
    // while they are shown and goes back to its narrow width without them.
    if (auto* views = qobject_cast<QSplitter*>(historyPanel_->parentWidget())) {
        const int historyWidth = showsPerPeriodResults() ? views->width() / 2 : 0;
        views->setSizes({views->width() - historyWidth, historyWidth});
    }
    QApplication::restoreOverrideCursor();
}

void MainWindow::refresh(std::optional<SelectionFlags> keptSelection) {
    const HeldGrid held(historyPanel_->grid());
    rebuildFormulaList();
    if (keptSelection)
        formulaList_->setFlags(std::move(*keptSelection));
    rebuildHistoryGrid();
    evaluateFormulas();
}

void MainWindow::refreshHistory() {
    const HeldGrid held(historyPanel_->grid());
    rebuildHistoryGrid();
    evaluateFormulas();
}

void MainWindow::rebuildFormulaList() {
    std::vector<FormulaRecord> formulas;
    int position = 1;
    if (store_) {
        position = store_->currentPosition();
        try {
            store_->refreshFormulaCount();
            formulas = loadFormulas(store_->db(), position);
        } catch (const std::exception&) {
            // A table that cannot be read lists no formulas; the database error is not shown.
        }
    }
    formulaList_->rebuild(std::move(formulas), toQString(positionOrdinal(position)), showChinese_,
                          settings_->current().weighted);
}

void MainWindow::rebuildHistoryGrid() {
    if (store_) {
        historyGrid_->setDraws(store_->history(), showsPerPeriodResults() ? formulaList_->rowCount() : 0);
    } else {
        historyGrid_->setDraws({});
    }
    historyPanel_->showLastRows();
}

int MainWindow::workerThreads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void MainWindow::showPeriodResults(const std::vector<FormulaRecord>& formulas) {
    // Every period of every formula is kept only for a block of formulas at a time: the grid
    // packs each block into two bytes a cell, so thousands of formulas stay small in memory.
    constexpr std::size_t kBlock = 256;
    const YansuanOptions grid = YansuanOptions::forTable(store_->currentPosition(), settings_->current(), true);
    for (std::size_t first = 0; first < formulas.size(); first += kBlock) {
        const auto block = std::span(formulas).subspan(first, std::min(kBlock, formulas.size() - first));
        std::vector<FormulaResult> results = kestrel::evaluateFormulas(history_, block, grid.task, workerThreads());
        std::vector<EvaluatedFormula> evaluated;
        evaluated.reserve(results.size());
        for (std::size_t k = 0; k < results.size(); ++k)
            evaluated.push_back({static_cast<int>(first + k + 1), std::move(results[k]), {}});
        historyGrid_->setPeriodResults(evaluated, grid.task.display);
    }
}

void MainWindow::evaluateFormulas() {
    if (!store_)
        return;
    // The columnar copy is rebuilt only when the history changed, not for every change of the
    // formula book or the position.
    if (!history_ || historyVersion_ != store_->historyVersion()) {
        history_ = HistorySnapshot::build(store_->history());
        historyVersion_ = store_->historyVersion();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        YansuanOptions options = YansuanOptions::forTable(store_->currentPosition(), settings_->current());
        options.selected = formulaList_->selection();
        options.threads = workerThreads();
        const YansuanResult result = Yansuan(store_->db(), history_, options);
        formulaList_->setResults(result.evaluated);
        if (showsPerPeriodResults())
            showPeriodResults(result.formulas);
    } catch (const std::exception&) {
        // A table that cannot be evaluated or written keeps its list as it was.
    }
    QApplication::restoreOverrideCursor();
}

} // namespace kestrel::ui

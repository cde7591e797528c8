/*
 * Builds the history list window: a grid over HistoryListModel, five position radio buttons, a
 * query button and an export button. showResults stores the shared results and checks a position.
 * rebuild then makes a new HistoryList from those results for the chosen position and records it
 * in shown_. Toggling a button alone only retitles the window, so the title can show when the
 * grid's position differs from the chosen one until the query rebuilds. Export handling is left to
 * the owner.
 */
#include "ui/report/history_list_window.h"

#include "core/analysis/history_list.h"
#include "core/export/list_sheets.h"
#include "core/game/attributes.h"
#include "ui/report/history_list_model.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/grid_view.h"
#include "ui/widgets/wait_cursor.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrel::ui {
namespace {

constexpr const char* kTitle = "历史开奖列表";

} // namespace

HistoryListWindow::HistoryListWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HistoryListWindow"));
    setWindowTitle(QString::fromUtf8(kTitle));
    model_ = new HistoryListModel(this);
    grid_ = new GridView(this);
    grid_->setObjectName(QStringLiteral("historyListGrid"));
    grid_->setModel(model_);
    grid_->setColumnTwips(HistoryListModel::columnTwips());
    // Per-tally columns have no entry in columnTwips, so they all take this one width.
    grid_->setOtherColumnTwips(HistoryListModel::kPerTallyTwips);
    connect(grid_, &GridView::doubleClicked, this, &HistoryListWindow::gridDoubleClicked);

    auto* choice = new QGroupBox(QStringLiteral("位置"), this);
    auto* choiceLayout = new QHBoxLayout(choice);
    auto* group = new QButtonGroup(this);
    for (int p = 1; p <= kPositionCount; ++p) {
        QRadioButton* button = makeOption(QStringLiteral("optWei%1").arg(p), toQString(positionOrdinal(p)), choice);
        group->addButton(button, p);
        choiceLayout->addWidget(button);
        positions_[static_cast<std::size_t>(p - 1)] = button;
    }
    // Position 1 starts checked, matching the initial value of shown_.
    positions_[0]->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            updateCaption();
    });
    query_ = makeButton("cmdQuery", QStringLiteral("查询该位该类对应号历史排序结果"), this);
    connect(query_, &QPushButton::clicked, this, &HistoryListWindow::rebuild);
    export_ = makeButton("cmdExportList", QStringLiteral("查询结果导出(&O)"), this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(choice);
    bottom->addStretch(1);
    bottom->addWidget(query_);
    bottom->addWidget(export_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
    resize(1100, 700);
}

QRadioButton* HistoryListWindow::positionButton(int position) const {
    return position >= 1 && position <= kPositionCount ? positions_[static_cast<std::size_t>(position - 1)] : nullptr;
}

int HistoryListWindow::chosenPosition() const {
    for (int p = 1; p <= kPositionCount; ++p)
        if (positionButton(p)->isChecked())
            return p;
    // Reached only when no button is checked; the grid's position then stands in.
    return shown_;
}

void HistoryListWindow::showResults(std::shared_ptr<const PastPeriods> past, int position) {
    past_ = std::move(past);
    if (QRadioButton* button = positionButton(position))
        button->setChecked(true);
    rebuild();
}

void HistoryListWindow::rebuild() {
    if (!past_)
        return;
    const WaitCursor wait;
    // Painting is held off during the model reset, because a list can have thousands of columns.
    grid_->setUpdatesEnabled(false);
    shown_ = chosenPosition();
    model_->setList(HistoryList(*past_, shown_));
    grid_->setUpdatesEnabled(true);
    updateCaption();
}

Sheet HistoryListWindow::sheet() const {
    return historyListSheet(model_->list());
}

void HistoryListWindow::updateCaption() {
    QString title = QString::fromUtf8(kTitle);
    // Example: results ranked by position 2's formulas but shown for position 4 give a title
    // naming position 2 as the ranking source and position 4 as the drawn numbers.
    const int source = past_ ? past_->position : shown_;
    if (source != shown_ || chosenPosition() != shown_)
        title += QStringLiteral(" — 排序来自%1类公式，表中为%2位开奖号")
                     .arg(toQString(positionOrdinal(source)), toQString(positionOrdinal(shown_)));
    setWindowTitle(title);
}

} // namespace kestrel::ui

// The search window's selection bar (the best rate chance alone reaches among as many candidates
// as the run tried) and "打乱历史再搜索": the latest search again on the history in random order.
#include "core/workbench/workbench.h"
#include "ui/search/search_window.h"
#include "ui/widgets/controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kestrel::ui {
namespace {

// Tooltip of the selection bar, turned from UTF-8 in makeChance.
constexpr const char* kBarTip = "同样多个与开奖无关的随机公式在同一窗口中（同样加权）最好正确率的中位数。"
                                "正确率不比它高的合格公式，很可能只是碰巧合格。";
// Tooltip of the shuffled-search button.
constexpr const char* kShuffledTip = "用同样的界限在打乱次序的历史上验证同样多的候选公式（历史只在内存中打乱，"
                                     "不改动数据库），看有多少公式也能合格。";

} // namespace

// The selection bar and the shuffled button share row 0; the shuffled result spans row 1, and
// column 0 takes the extra width.
QWidget* SearchWindow::makeChance(QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* layout = flatLayout<QGridLayout>(frame);
    chanceBar_ = new QLabel(frame);
    chanceBar_->setObjectName(QStringLiteral("lblChanceBar"));
    chanceBar_->setToolTip(QString::fromUtf8(kBarTip));
    shuffled_ = makeButton({"cmdShuffledSearch", "打乱历史再搜索"}, frame);
    shuffled_->setToolTip(QString::fromUtf8(kShuffledTip));
    shuffled_->setEnabled(false); // until a search has tried candidates
    shuffledResult_ = new QLabel(frame);
    shuffledResult_->setObjectName(QStringLiteral("lblShuffled"));
    layout->addWidget(chanceBar_, 0, 0);
    layout->addWidget(shuffled_, 0, 1);
    layout->addWidget(shuffledResult_, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    return frame;
}

// Computes the chance rates once per run from its spec. It clears the bar so that the previous
// run's text does not remain until the first progress.
void SearchWindow::startChanceBar(const SearchSpec& spec) {
    chanceRates_ = workbench_.search().chanceRates(spec);
    chanceBar_->clear();
}

// The text depends on how many candidates were tested so far. Nothing is shown before a run
// computed rates, or at zero tested.
void SearchWindow::showChanceBar(std::uint64_t tested) {
    if (chanceRates_ && tested > 0)
        chanceBar_->setText(toQString(selectionBarText(*chanceRates_, tested)));
}

void SearchWindow::startShuffled() {
    // Needs no run going and a latest search that tested at least one candidate; the shuffled run
    // tests as many candidates as that search did.
    if (running() || !lastSpec_ || lastOutcome_.tested == 0)
        return;
    SearchEvents shuffled = events(); // its failure is any run's
    shuffled.progress = whileOpen(&SearchWindow::showShuffledProgress);
    shuffled.searchFinished = whileOpen(&SearchWindow::shuffledFinished);
    // Reset before starting. If the start fails, the label and running state stay untouched.
    shuffledAccepted_ = 0;
    if (!workbench_.search().startShuffledSearch(*lastSpec_, lastOutcome_.tested, nextSeed(), shuffled))
        return;
    shuffledResult_->setText(QStringLiteral("打乱历史搜索中……"));
    setRunning(Running::Shuffled);
}

void SearchWindow::showShuffledProgress(const SearchProgress& progress) {
    // Each report carries only its own accepted formulas, so they are summed: reports with 2 and 3
    // give 5.
    shuffledAccepted_ += progress.accepted.size();
    shuffledResult_->setText(QStringLiteral("打乱历史搜索中：已验证 %1 / %2 个候选公式，合格 %3 个")
                                 .arg(progress.tested)
                                 .arg(lastOutcome_.tested)
                                 .arg(shuffledAccepted_));
}

void SearchWindow::shuffledFinished(const SearchOutcome& outcome) {
    // Clears the running state first, so that it is cleared whether the run was stopped or
    // finished.
    setRunning(Running::Nothing);
    if (outcome.stopped) {
        shuffledResult_->setText(QStringLiteral("打乱历史搜索已中止：已验证 %1 个候选公式，合格 %2 个")
                                     .arg(outcome.tested)
                                     .arg(outcome.accepted));
        return;
    }
    // A finished run is compared with how many formulas the same search accepted on the real
    // history.
    shuffledResult_->setText(QStringLiteral("打乱历史后：%1 个候选公式中合格 %2 个（真实历史合格 %3 个）")
                                 .arg(outcome.tested)
                                 .arg(outcome.accepted)
                                 .arg(lastOutcome_.accepted));
}

} // namespace kestrel::ui

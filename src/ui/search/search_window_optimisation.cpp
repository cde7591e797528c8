// The search window's parameter optimisation: the current category's bounds proposed from a
// sample of candidates, or every category's saved, position by position, on the workbench's pool.

#include "core/workbench/workbench.h"
#include "ui/search/search_window.h"
#include "ui/widgets/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace kestrel::ui {
namespace {

// Runs two kinds of parameter optimisation on the workbench's search, one at a time, each
// bracketed by setRunning. optimiseCurrent checks the hold-out and the sample count, remembers the
// bounds in the fields and starts a sampled optimisation of the current spec; optimisationFinished
// then shows the sampled bests applied to those remembered bounds. optimiseAll asks for
// confirmation and starts all five positions, whose events mark each label, switch the shown
// position and store the saved bounds in bounds_.
constexpr const char* kOptimiseTitle = "更新参数默认设置";
constexpr const char* kOptimiseAllQuestion =
    "此操作将耗时一分钟到数分钟自动搜索分析各类公式并分析其参数值，归纳出相对参数较高的数值为设置软件各类公式搜索"
    "的默认值，操作后各类公式搜索默认值将改变，是否确认更改搜索默认值？";
constexpr const char* kSamplesTitle = "公式参数智能设置";
constexpr const char* kSamplesMessage = "抽样公式数必须是大于0的整数，请重新输入。";

} // namespace

void SearchWindow::optimiseCurrent() {
    if (running() || !holdoutFits())
        return;
    const std::optional<int> samples = countIn(sampleField_, kSamplesTitle, kSamplesMessage);
    if (!samples || refused(kSamplesTitle, workbench_.search().optimisationRefusal(holdoutSetting().holdout())))
        return;
    // Kept because optimisationFinished applies the bests to these starting bounds instead of
    // reading the fields again.
    optimisedFrom_ = boundsInFields();
    showTested(0);
    if (workbench_.search().startOptimisation(currentSpec(), *samples, events()))
        setRunning(Running::Optimisation);
}

void SearchWindow::optimisationFinished(const RunningBests& bests) {
    // With no samples taken, the fields keep their bounds.
    if (bests.samples() > 0)
        showBounds(bests.applyTo(optimisedFrom_));
    setRunning(Running::Nothing);
}

void SearchWindow::optimiseAll() {
    // Every position samples the whole history, without a hold-out.
    if (running() || refused(kOptimiseTitle, workbench_.search().optimisationRefusal(0)))
        return;
    if (!MessageBox::question(this, QString::fromUtf8(kOptimiseTitle), QString::fromUtf8(kOptimiseAllQuestion)))
        return;
    const std::optional<int> samples = countIn(sampleField_, kSamplesTitle, kSamplesMessage);
    if (!samples)
        return;
    SearchEvents events;
    events.positionStarted = whileOpen(&SearchWindow::optimisingPosition);
    events.sampled = whileOpen(&SearchWindow::showSampled);
    events.positionOptimised = whileOpen(&SearchWindow::positionOptimised);
    events.allPositionsOptimised = whileOpen(&SearchWindow::allPositionsOptimised);
    events.failed = whileOpen(&SearchWindow::runFailed);
    // Clears the running and done marks a previous run left on the five position labels.
    for (int p = 1; p <= 5; ++p)
        schemeLabel(p)->setStyleSheet({});
    showTested(0);
    // Each position samples with its own stored operand count; only the constant is the window's.
    const std::optional<int> constant = shape(kDefaultOperandCount).fixedConstant;
    if (workbench_.search().startOptimiseAllPositions(killMode_, *samples, nextSeed(), constant, std::move(events)))
        setRunning(Running::AllPositions);
}

void SearchWindow::optimisingPosition(int position) {
    schemeLabel(position)->setStyleSheet(kRunningLabelStyle);
    positionOption(position)->setChecked(true);
    choosePosition(position);
}

void SearchWindow::positionOptimised(int position, const SearchBounds& saved) {
    // Index 0 is the kill sense and 1 the keep sense, as everywhere in bounds_; the fields are
    // refreshed only when the finished position is the one shown.
    bounds_[static_cast<std::size_t>(position - 1)][killMode_ ? 0 : 1] = saved;
    schemeLabel(position)->setStyleSheet(kDoneLabelStyle);
    if (position_ == position)
        showBounds();
}

void SearchWindow::allPositionsOptimised(int /*positionsDone*/) {
    setRunning(Running::Nothing);
}

} // namespace kestrel::ui

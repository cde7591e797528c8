// The search window's runs: the single-category search and the scheme run, each on the
// workbench's pool, one at a time, shown as their reports arrive.
#include "core/workbench/workbench.h"
#include "ui/search/search_window.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/wait_cursor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeView>
#include <algorithm>
#include <charconv>

namespace kestrel::ui {
namespace {

// Starts, follows and ends the single-category search and the scheme run on the workbench's
// search, one at a time as guarded by running(). events binds each report to a window method
// through whileOpen; showProgress appends accepted results to pending_ up to kMaxSearchResults,
// and the finished callbacks store the outcome or scheme state and call
// setRunning(Running::Nothing), which re-enables the controls. A scheme keeps its spec in scheme_
// and its progress in schemeState_, so resumeScheme can continue while that position is at most 5.
constexpr const char* kSearchTitle = "公式搜索";
constexpr const char* kUnwrittenQuestion = "搜索结果尚未追加，是否清除？";
constexpr const char* kFullMessage = "合格公式已达32767条，请先将它们追加或更新到数据库。";
constexpr const char* kTargetMessage = "自动中止的合格公式数必须是大于0的整数，请重新输入。";

} // namespace

// Bundles the handlers for every kind of report, so that startSearch, startScheme, resumeScheme
// and optimiseCurrent share one set.
SearchEvents SearchWindow::events() {
    SearchEvents events;
    events.progress = whileOpen(&SearchWindow::showProgress);
    events.positionStarted = whileOpen(&SearchWindow::schemePositionStarted);
    events.positionDone = whileOpen(&SearchWindow::schemePositionDone);
    events.sampled = whileOpen(&SearchWindow::showSampled);
    events.searchFinished = whileOpen(&SearchWindow::searchFinished);
    events.schemeFinished = whileOpen(&SearchWindow::schemeStopped);
    events.optimisationFinished = whileOpen(&SearchWindow::optimisationFinished);
    events.failed = whileOpen(&SearchWindow::runFailed);
    return events;
}

void SearchWindow::runFailed(const std::string& message) {
    setRunning(Running::Nothing);
    MessageBox::warning(this, QString::fromUtf8(kSearchTitle), toQString(message));
}

void SearchWindow::showSampled(const OptimisationProgress& progress) {
    showTested(static_cast<std::uint64_t>(progress.sampled));
    if (progress.last)
        showCandidate(*progress.last);
}

// Returns true after warning when the workbench gave a refusal text; an empty optional lets the
// run start.
bool SearchWindow::refused(const char* title, const std::optional<std::string>& refusal) {
    if (!refusal)
        return false;
    MessageBox::warning(this, QString::fromUtf8(title), toQString(*refusal));
    return true;
}

void SearchWindow::startSearch() {
    if (running() || !holdoutFits())
        return;
    // room is how many more results pending_ can take before kMaxSearchResults; with none left the
    // search does not start.
    const int room = kMaxSearchResults - static_cast<int>(pending_.size());
    if (room <= 0) {
        MessageBox::information(this, QString::fromUtf8(kSearchTitle), QString::fromUtf8(kFullMessage));
        return;
    }
    SearchLimits limits;
    limits.acceptTarget = room;
    if (autoStop_->isChecked()) {
        // Without a count "自动中止" has nothing to stop at.
        const std::optional<int> wanted = countIn(targetField_, kSearchTitle, kTargetMessage);
        if (!wanted)
            return;
        // Example: a target of 100 with 40 pending gives remaining 60, and with room 200 the
        // accept target becomes 60; with 100 already pending, remaining is 0 and only the
        // candidate limit is set.
        const int remaining = *wanted - static_cast<int>(pending_.size());
        // Reached already: one candidate is still tested, as a tick would.
        if (remaining <= 0)
            limits.maxCandidates = 1;
        else
            limits.acceptTarget = std::min(remaining, room);
    }
    const SearchSpec spec = currentSpec();
    if (refused(kSearchTitle, workbench_.search().searchRefusal(spec)))
        return;
    schemeRun_ = false;
    showTested(0);
    startChanceBar(spec);
    if (workbench_.search().startSearch(spec, limits, events())) {
        // lastSpec_ and a cleared lastOutcome_ are set only when the start succeeded; setRunning
        // offers the shuffled repeat once lastOutcome_ reports tested candidates.
        lastSpec_ = spec;
        lastOutcome_ = {};
        setRunning(Running::Search);
    }
}

void SearchWindow::searchFinished(const SearchOutcome& outcome) {
    lastOutcome_ = outcome;
    setRunning(Running::Nothing);
}

SchemeSpec SearchWindow::schemeSpec() const {
    SchemeSpec spec;
    // The targets depend on existing_, which startScheme refreshes just before calling this.
    spec.targets = schemeTargets(schemeTexts(), schemeMode(), existing_);
    spec.kill = killMode_;
    SearchParameters parameters = workbench_.search().searchParameters();
    for (int p = 1; p <= 5; ++p) {
        const auto i = static_cast<std::size_t>(p - 1);
        spec.bounds[i] = bounds_[i][killMode_ ? 0 : 1];
        // Adding keeps the operand count the run started with; holding takes each position's own.
        spec.shapes[i] = shape(schemeMode() == SchemeMode::Hold ? parameters.operandCount(p) : operands_->value());
    }
    spec.form = form();
    spec.statistics = workbench_.search().searchStatistics();
    spec.seed = nextSeed();
    spec.holdout = holdoutSetting().holdout();
    return spec;
}

void SearchWindow::startScheme() {
    if (running() || !holdoutFits())
        return;
    countExisting();
    showTotal();
    const SchemeSpec spec = schemeSpec();
    // Refused before the question: a run that cannot start drops no result.
    if (refused(kSearchTitle, workbench_.search().schemeRefusal(spec)))
        return;
    if (!pending_.empty()) {
        if (!MessageBox::question(this, QString::fromUtf8(kSearchTitle), QString::fromUtf8(kUnwrittenQuestion)))
            return;
        pending_.clear();
    }
    schemeRun_ = true;
    acceptedHere_ = 0;
    scheme_ = spec;
    lastSpec_.reset();             // "打乱历史再搜索" repeats single searches only
    startChanceBar(currentSpec()); // every position has the run's window and sense
    // A fresh SchemeState starts the run from its beginning; resumeScheme passes the stored one
    // instead.
    schemeState_ = SchemeState{};
    testedBefore_ = 0;
    testedHere_ = 0;
    for (int p = 1; p <= 5; ++p)
        schemeLabel(p)->setStyleSheet({});
    positionOption(1)->setChecked(true);
    choosePosition(1);
    showTested(0);
    showAccepted();
    if (workbench_.search().startScheme(spec, schemeState_, events()))
        setRunning(Running::Scheme);
}

void SearchWindow::resumeScheme() {
    // A position above 5 means every position is done, so there is nothing to resume.
    if (running() || !scheme_ || schemeState_.position > 5)
        return;
    // The history may have changed while the run was paused.
    if (refused(kSearchTitle, workbench_.search().schemeRefusal(*scheme_)))
        return;
    if (workbench_.search().startScheme(*scheme_, schemeState_, events()))
        setRunning(Running::Scheme);
}

void SearchWindow::pause() {
    workbench_.search().stopSearch();
}

void SearchWindow::schemePositionStarted(int position) {
    schemeLabel(position)->setStyleSheet(kRunningLabelStyle);
    // A position started again on resume continues its accepted count from the stored state; any
    // other position starts at zero.
    acceptedHere_ = schemeState_.position == position ? schemeState_.acceptedHere : 0;
    // In Hold mode the window switches to the position and its stored bounds; in Add mode only the
    // bounds the scheme uses there are shown.
    if (schemeMode() == SchemeMode::Hold) {
        positionOption(position)->setChecked(true);
        choosePosition(position);
    } else {
        showBounds(scheme_->bounds[static_cast<std::size_t>(position - 1)]);
    }
    showAccepted();
}

void SearchWindow::schemePositionDone(int position) {
    schemeLabel(position)->setStyleSheet(kDoneLabelStyle);
    // testedBefore_ sums the candidates of finished positions, so showProgress can show a total
    // across the scheme while each report counts only its position's candidates.
    testedBefore_ += testedHere_;
    testedHere_ = 0;
    acceptedHere_ = 0;
}

void SearchWindow::schemeStopped(const SchemeState& state) {
    schemeState_ = state;
    setRunning(Running::Nothing);
    // Results are appended automatically only when the whole scheme finished, not when it was
    // paused.
    if (state.position > 5 && autoAppend_->isChecked() && !pending_.empty())
        writeResults(ResultWrite::Append);
}

void SearchWindow::showProgress(const SearchProgress& progress) {
    // Past the most one search keeps, results are not listed.
    const std::size_t room =
        static_cast<std::size_t>(kMaxSearchResults) - std::min(pending_.size(), std::size_t{kMaxSearchResults});
    const std::span<const SearchResult> kept(progress.accepted.data(), std::min(room, progress.accepted.size()));
    pending_.insert(pending_.end(), kept.begin(), kept.end());
    acceptedHere_ += static_cast<int>(kept.size());
    listResults(kept);
    if (!progress.accepted.empty())
        results_->scrollToBottom();
    if (running_ == Running::Scheme) {
        testedHere_ = progress.tested;
        showTested(testedBefore_ + progress.tested);
    } else {
        showTested(progress.tested);
    }
    if (progress.last)
        showCandidate(*progress.last);
    showAccepted();
    showChanceBar(progress.tested); // at a scheme's position: its own candidates
}

void SearchWindow::showCandidate(const TestedCandidate& candidate) {
    candidate_->setText(toQString(candidate.chinese));
    const FormulaScore& s = candidate.score;
    currentField(0)->setText(floatText(s.rate));
    // The four streak counts fill current fields 1 to 4 in this order; field 0 shows the rate.
    const int runs[] = {s.longestWrong, s.longestRight, s.lastWrong, s.lastRight};
    for (int i = 0; i < 4; ++i)
        currentField(i + 1)->setText(QString::number(runs[i]));
}

void SearchWindow::showTested(std::uint64_t tested) {
    tested_->setText(QString::number(tested));
}

void SearchWindow::showAccepted() {
    // A scheme run shows the count accepted at its current position; a single search shows all
    // pending results.
    const int shown = schemeRun_ ? acceptedHere_ : static_cast<int>(pending_.size());
    accepted_->setText(QString::number(shown));
}

void SearchWindow::setRunning(Running running) {
    running_ = running;
    const bool idle = running == Running::Nothing;
    // The category, the shape and the bounds of a run are fixed while it runs; changes made
    // afterwards apply at the next start.
    for (QWidget* control : std::initializer_list<QWidget*>{
             killOption_,     keepOption_,    prefixForm_,  suffixForm_,  operands_, randomConstant_,
             fixedConstant_,  constantField_, targetField_, autoStop_,    addMode_,  holdMode_,
             sampleField_,    samples_,       start_,       schemeStart_, optimise_, optimiseAll_,
             saveParameters_, loadScheme_,    append_,      replace_,     holdout_,  holdoutPeriods_})
        control->setEnabled(idle);
    for (int p = 1; p <= 5; ++p) {
        positionOption(p)->setEnabled(idle);
        schemeField(p)->setEnabled(idle);
    }
    for (int i = 0; i < kBoundCount; ++i)
        boundField(i)->setEnabled(idle);
    // Pause serves a search, a shuffled repeat or the all-positions optimisation; a scheme has its
    // own pause, and the single optimisation has none.
    pause_->setEnabled(running == Running::Search || running == Running::Shuffled || running == Running::AllPositions);
    shuffled_->setEnabled(idle && lastSpec_ && lastOutcome_.tested > 0);
    schemePause_->setEnabled(running == Running::Scheme);
    // Resume is offered when idle with a stored scheme not yet past position 5.
    schemeResume_->setEnabled(idle && scheme_ && schemeState_.position <= 5);
    if (idle)
        emit runEnded();
}

std::optional<int> SearchWindow::countIn(const QLineEdit* field, const char* title, const char* message) {
    const std::string text = field->text().trimmed().toStdString();
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Rejects empty text, non-digits, trailing characters and values below 1, and a number too
    // large for int fails in from_chars; example: " 12 " trims to 12, "12a" is rejected.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || count < 1) {
        MessageBox::warning(this, QString::fromUtf8(title), QString::fromUtf8(message));
        return std::nullopt;
    }
    return count;
}

} // namespace kestrel::ui

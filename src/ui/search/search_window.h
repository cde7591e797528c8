#pragma once
// "公式搜索设置以及搜索结果": the parameters of the formula search (category, candidate shape,
// acceptance bounds, scheme counts), the single-category search, the scheme run over positions
// 1..5, the parameter optimisation, and the accepted formulas with their way into the book.
// Beside them: the hold-out scores, the best rate chance alone reaches among as many candidates,
// and the same search on the history in random order. The search runs on the workbench's pool;
// this window shows its progress as it comes.

#include "core/workbench/workbench.h"
#include "ui/search/search_results_model.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTreeView;

namespace kestrel::ui {

class UrlOpener;

class SearchWindow : public QDialog {
    Q_OBJECT
public:
    SearchWindow(Workbench& workbench, UrlOpener& opener, QWidget* parent);
    ~SearchWindow() override;

    // The seed of the next run; by default taken from the clock at each start.
    void setSeed(std::uint64_t seed) { fixedSeed_ = seed; }

    // ---- Controls, by what they are ----
    QRadioButton* positionOption(int position) const {
        return positionOptions_[static_cast<std::size_t>(position - 1)];
    }
    QRadioButton* killOption() const { return killOption_; }
    QRadioButton* keepOption() const { return keepOption_; }
    QRadioButton* prefixFormOption() const { return prefixForm_; }
    QRadioButton* suffixFormOption() const { return suffixForm_; }
    QLineEdit* boundField(int i) const { return boundFields_[static_cast<std::size_t>(i)]; }
    QLineEdit* currentField(int i) const { return currentFields_[static_cast<std::size_t>(i)]; }
    QScrollBar* operandScrollBar() const { return operands_; }
    QLineEdit* operandField() const { return operandField_; }
    QRadioButton* randomConstantOption() const { return randomConstant_; }
    QRadioButton* fixedConstantOption() const { return fixedConstant_; }
    QLineEdit* constantField() const { return constantField_; }
    QLineEdit* targetField() const { return targetField_; }
    QCheckBox* autoStopCheck() const { return autoStop_; }
    QCheckBox* autoAppendCheck() const { return autoAppend_; }
    QLineEdit* schemeField(int position) const { return schemeFields_[static_cast<std::size_t>(position - 1)]; }
    QLabel* schemeLabel(int position) const { return schemeLabels_[static_cast<std::size_t>(position - 1)]; }
    QLabel* existingLabel(int position) const { return existingLabels_[static_cast<std::size_t>(position - 1)]; }
    QLabel* totalLabel() const { return total_; }
    QRadioButton* addModeOption() const { return addMode_; }
    QRadioButton* holdModeOption() const { return holdMode_; }
    QLineEdit* sampleField() const { return sampleField_; }
    QScrollBar* sampleScrollBar() const { return samples_; }
    // The accepted formulas: 公式, 正确率 and, once a run keeps periods back, 验证正确率.
    QTreeView* resultList() const { return results_; }
    SearchResultsModel& resultModel() const { return *resultModel_; }
    enum ResultColumn {
        FormulaColumn = SearchResultsModel::FormulaColumn,
        RateColumn = SearchResultsModel::RateColumn,
        HoldoutColumn = SearchResultsModel::HoldoutColumn
    };
    QCheckBox* holdoutCheck() const { return holdout_; }
    QSpinBox* holdoutField() const { return holdoutPeriods_; }
    QLabel* chanceBarLabel() const { return chanceBar_; }
    QPushButton* shuffledButton() const { return shuffled_; }
    QLabel* shuffledLabel() const { return shuffledResult_; }
    QLineEdit* candidateField() const { return candidate_; }
    QLabel* testedLabel() const { return tested_; }
    QLabel* acceptedLabel() const { return accepted_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* pauseButton() const { return pause_; }
    QPushButton* schemeStartButton() const { return schemeStart_; }
    QPushButton* schemePauseButton() const { return schemePause_; }
    QPushButton* schemeResumeButton() const { return schemeResume_; }
    QPushButton* saveParametersButton() const { return saveParameters_; }
    QPushButton* saveSchemeButton() const { return saveScheme_; }
    QPushButton* loadSchemeButton() const { return loadScheme_; }
    QPushButton* optimiseButton() const { return optimise_; }
    QPushButton* optimiseAllButton() const { return optimiseAll_; }
    QPushButton* appendButton() const { return append_; }
    QPushButton* replaceButton() const { return replace_; }
    QPushButton* exportButton() const { return export_; }

    // Accepted formulas not yet written into the book.
    const std::vector<SearchResult>& pendingResults() const { return pending_; }
    bool running() const { return running_ != Running::Nothing; }

signals:
    // A line for the main window's status bar (where an exported file went).
    void statusMessage(const QString& text);
    // A search, scheme run or optimisation has ended (paused, stopped, finished).
    void runEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Running { Nothing, Search, Scheme, Optimisation, AllPositions, Shuffled };
    // The scheme labels of the position a run works on and of those it has done.
    inline static const QString kRunningLabelStyle = QStringLiteral("color: red;");
    inline static const QString kDoneLabelStyle = QStringLiteral("color: blue;");

    // Building (search_window.cpp).
    QWidget* makePositions();
    QWidget* makeForms();
    QWidget* makeOptimisation();
    QWidget* makeScheme();
    QWidget* makeParameters();
    QWidget* makeResults();
    QWidget* makeHoldout(QWidget* parent);
    QWidget* makeChance(QWidget* parent);
    void connectControls();

    // Parameters (search_window_parameters.cpp).
    void loadParameters();
    void choosePosition(int position);
    void chooseMode(bool kill);
    // The bounds of the current category, or the given ones, in the bound fields.
    void showBounds();
    void showBounds(const SearchBounds& bounds);
    // The position option checked (the current position when none is).
    int checkedPosition() const;
    SearchBounds boundsInFields() const;
    void operandsChanged(int count);
    void saveCategory();
    void saveScheme();
    void loadScheme();
    void countExisting();
    void showTotal();
    SchemeMode schemeMode() const;
    std::array<std::string, 5> schemeTexts() const;
    CandidateShape shape(int operandCount) const;
    // The single-category run the fields describe, seeded afresh; its bounds are unused by the
    // optimisation.
    SearchSpec currentSpec() const;
    HoldoutSetting holdoutSetting() const;
    void saveHoldout();
    // False, after saying why, when the periods kept back leave no acceptance window.
    bool holdoutFits();
    TextForm form() const;
    std::uint64_t nextSeed() const;

    // Runs (search_window_runs.cpp).
    // A callback that calls method while the window lives: reports queued before it closed
    // arrive after it is gone.
    template <typename... Args> std::function<void(Args...)> whileOpen(void (SearchWindow::*method)(Args...)) {
        return [self = QPointer<SearchWindow>(this), method](Args... args) {
            if (self)
                (self.data()->*method)(args...);
        };
    }
    void runFailed(const std::string& message);
    // True, after saying why in a warning box, when there is a refusal.
    bool refused(const char* title, const std::optional<std::string>& refusal);
    // The whole number above 0 in field, or nothing after saying so with message.
    std::optional<int> countIn(const QLineEdit* field, const char* title, const char* message);
    void showSampled(const OptimisationProgress& progress);
    void startSearch();
    // The scheme run the fields and the stored parameters describe, seeded afresh.
    SchemeSpec schemeSpec() const;
    void startScheme();
    void resumeScheme();
    void pause();
    // The parameter optimisation (search_window_optimisation.cpp).
    void optimiseCurrent();
    void optimiseAll();
    void optimisingPosition(int position);
    void positionOptimised(int position, const SearchBounds& saved);
    void allPositionsOptimised(int positionsDone);
    SearchEvents events();
    void showProgress(const SearchProgress& progress);
    void showCandidate(const TestedCandidate& candidate);
    void showTested(std::uint64_t tested);
    void showAccepted();
    // Lists the formulas of one report, showing the hold-out column once one has a hold-out rate.
    void listResults(std::span<const SearchResult> results);
    void setRunning(Running running);
    void searchFinished(const SearchOutcome& outcome);
    void schemePositionStarted(int position);
    void schemePositionDone(int position);
    void schemeStopped(const SchemeState& state);
    void optimisationFinished(const RunningBests& bests);

    // The selection bar and the search on a shuffled history (search_window_chance.cpp).
    void startChanceBar(const SearchSpec& spec);
    void showChanceBar(std::uint64_t tested);
    void startShuffled();
    void showShuffledProgress(const SearchProgress& progress);
    void shuffledFinished(const SearchOutcome& outcome);

    // Results (search_window_results.cpp).
    void writeResults(ResultWrite write);
    void exportList();

    Workbench& workbench_;
    UrlOpener& opener_;
    std::optional<std::uint64_t> fixedSeed_;

    // Category and bounds in memory: [position 0..4][kill 0 / keep 1].
    int position_ = 1;
    bool killMode_ = true;
    std::array<std::array<SearchBounds, 2>, 5> bounds_{};
    std::array<int, 5> existing_{};

    // Runs.
    Running running_ = Running::Nothing;
    bool schemeRun_ = false; // the results come from a scheme run: the scheme paths write them
    std::optional<SchemeSpec> scheme_;
    SchemeState schemeState_;
    std::uint64_t testedBefore_ = 0; // scheme run: tested in earlier positions
    std::uint64_t testedHere_ = 0;   // scheme run: tested at the current position
    int acceptedHere_ = 0;           // scheme run: accepted at the current position
    SearchBounds optimisedFrom_{};
    std::vector<SearchResult> pending_;
    // The selection bar of the run shown, and the latest single search, which "打乱历史再搜索"
    // repeats with as many candidates.
    std::optional<ChanceRates> chanceRates_;
    std::optional<SearchSpec> lastSpec_;
    SearchOutcome lastOutcome_;
    std::uint64_t shuffledAccepted_ = 0; // so far in the shuffled run

    std::array<QRadioButton*, 5> positionOptions_{};
    QRadioButton* killOption_ = nullptr;
    QRadioButton* keepOption_ = nullptr;
    QRadioButton* prefixForm_ = nullptr;
    QRadioButton* suffixForm_ = nullptr;
    std::array<QLineEdit*, kBoundCount> boundFields_{};
    std::array<QLineEdit*, 5> currentFields_{};
    QScrollBar* operands_ = nullptr;
    QLineEdit* operandField_ = nullptr;
    QRadioButton* randomConstant_ = nullptr;
    QRadioButton* fixedConstant_ = nullptr;
    QLineEdit* constantField_ = nullptr;
    QLineEdit* targetField_ = nullptr;
    QCheckBox* autoStop_ = nullptr;
    QCheckBox* autoAppend_ = nullptr;
    std::array<QLineEdit*, 5> schemeFields_{};
    std::array<QLabel*, 5> schemeLabels_{};
    std::array<QLabel*, 5> existingLabels_{};
    QLabel* total_ = nullptr;
    QRadioButton* addMode_ = nullptr;
    QRadioButton* holdMode_ = nullptr;
    QLineEdit* sampleField_ = nullptr;
    QScrollBar* samples_ = nullptr;
    QTreeView* results_ = nullptr;
    SearchResultsModel* resultModel_ = nullptr;
    QCheckBox* holdout_ = nullptr;
    QSpinBox* holdoutPeriods_ = nullptr;
    QLabel* chanceBar_ = nullptr;
    QPushButton* shuffled_ = nullptr;
    QLabel* shuffledResult_ = nullptr;
    QLineEdit* candidate_ = nullptr;
    QLabel* tested_ = nullptr;
    QLabel* accepted_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* schemeStart_ = nullptr;
    QPushButton* schemePause_ = nullptr;
    QPushButton* schemeResume_ = nullptr;
    QPushButton* saveParameters_ = nullptr;
    QPushButton* saveScheme_ = nullptr;
    QPushButton* loadScheme_ = nullptr;
    QPushButton* optimise_ = nullptr;
    QPushButton* optimiseAll_ = nullptr;
    QPushButton* append_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* export_ = nullptr;
};

} // namespace kestrel::ui

/*
 * Builds the search dialog and wires its controls. The constructor lays out three columns:
 * positions, forms and parameters on the left; the result list in the middle; optimisation and
 * scheme on the right. Each make method creates its widgets and stores them in member pointers.
 * connectControls runs only after every make method has filled those pointers. This includes
 * shuffled_, which makeChance creates from inside makeResults. The dialog has two hooks: focus
 * leaving a scheme field recomputes the planned total, and closing the window stops the
 * workbench's search.
 */
#include "ui/search/search_window.h"

#include "core/game/attributes.h"
#include "core/workbench/workbench.h"
#include "ui/widgets/controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace kestrel::ui {
namespace {

// Window title, turned from UTF-8 into a QString in the constructor.
constexpr const char* kTitle = "公式搜索设置以及搜索结果";
// Range of the sample scroll bar; sampleField starts at kMinSamples too, so field and bar agree
// before the bar first moves.
constexpr int kMinSamples = 20;
constexpr int kMaxSamples = 1000;

// Unlike the plain heading labels, these get an object name; they are the labels whose text
// changes later (counts, scheme positions, total).
QLabel* makeLabel(const QString& objectName, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

// Word wrap keeps a long note under a button from widening its grid column.
QLabel* makeNote(const char* text, QWidget* parent) {
    auto* note = new QLabel(QString::fromUtf8(text), parent);
    note->setWordWrap(true);
    return note;
}

// Options of one group exclude each other also when they sit in different layouts.
void groupOptions(QObject* owner, std::initializer_list<QRadioButton*> options) {
    // The group is parented to owner, so it is deleted with the window and need not be stored;
    // QButtonGroup is exclusive by default.
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* option : options)
        group->addButton(option);
}

} // namespace

SearchWindow::SearchWindow(Workbench& workbench, UrlOpener& opener, QWidget* parent)
    : QDialog(parent), workbench_(workbench), opener_(opener) {
    setObjectName(QStringLiteral("SearchWindow"));
    setWindowTitle(QString::fromUtf8(kTitle));
    // Closing also deletes the window, so closeEvent is the last point where the running search
    // can be stopped from here.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* left = new QVBoxLayout;
    left->addWidget(makePositions());
    left->addWidget(makeForms());
    left->addWidget(makeParameters());
    left->addStretch();
    auto* middle = new QVBoxLayout;
    // The results take all extra height in the middle column, and stretch factor 1 on the middle
    // layout gives it all extra width.
    middle->addWidget(makeResults(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(makeOptimisation());
    right->addWidget(makeScheme());
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(middle, 1);
    layout->addLayout(right);

    // Must come after every make call: connect on a still-null member pointer would connect
    // nothing.
    connectControls();
    loadParameters();
}

// A run still going when the window goes without closing (with the main window) is stopped by
// the workbench itself, which may be gone already.
SearchWindow::~SearchWindow() = default;

// Positions 1..5 are stored at index p-1, which positionOption(p) reads back; position 1 starts
// checked, like position_ = 1.
QWidget* SearchWindow::makePositions() {
    auto* frame = new QGroupBox(QStringLiteral("位数选择"), this);
    auto* layout = new QHBoxLayout(frame);
    for (int p = 1; p <= 5; ++p) {
        QRadioButton* option = makeOption(QStringLiteral("optPosition%1").arg(p), toQString(positionOrdinal(p)), frame);
        positionOptions_[static_cast<std::size_t>(p - 1)] = option;
        layout->addWidget(option);
    }
    positionOption(1)->setChecked(true);
    return frame;
}

// The pair's first option is the prefix form and its second the suffix form.
QWidget* SearchWindow::makeForms() {
    const OptionPair forms = makeOptionPair(QStringLiteral("公式形式"), {"optPrefixForm", "[Xxx类]A+B"},
                                            {"optSuffixForm", "A+B=下期杀xx"}, Qt::Horizontal, this);
    prefixForm_ = forms.first;
    suffixForm_ = forms.second;
    return forms.frame;
}

QWidget* SearchWindow::makeParameters() {
    auto* frame = new QGroupBox(QStringLiteral("公式参数"), this);
    auto* layout = new QGridLayout(frame);

    layout->addWidget(new QLabel(QStringLiteral("公式末尾偏移常数"), frame), 0, 0);
    constantField_ = makeField(QStringLiteral("txtConstant"), QStringLiteral("0"), frame);
    randomConstant_ = makeOption(QStringLiteral("optRandomConstant"), QStringLiteral("随机"), frame);
    fixedConstant_ = makeOption(QStringLiteral("optFixedConstant"), QStringLiteral("指定"), frame);
    // The fixed constant is the default; the two constant options are made exclusive by
    // groupOptions in connectControls.
    fixedConstant_->setChecked(true);
    auto* constant = new QHBoxLayout;
    constant->addWidget(constantField_);
    constant->addWidget(randomConstant_);
    constant->addWidget(fixedConstant_);
    layout->addLayout(constant, 0, 1, 1, 3);

    layout->addWidget(new QLabel(QStringLiteral("下限"), frame), 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("上限"), frame), 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("当前公式参数值"), frame), 1, 3);
    // Rows 2..6 hold the five scores; each row has a lower and an upper bound, then the current
    // value. Bound index is 2*s+side, so score 3's upper bound is field 7: even indices are lower
    // bounds, odd ones upper.
    for (int s = 0; s < 5; ++s) {
        layout->addWidget(new QLabel(QString::fromUtf8(kScoreNames[static_cast<std::size_t>(s)]), frame), 2 + s, 0);
        for (int side = 0; side < 2; ++side) {
            const int i = 2 * s + side;
            QLineEdit* field = makeField(QStringLiteral("txtBound%1").arg(i), {}, frame);
            boundFields_[static_cast<std::size_t>(i)] = field;
            layout->addWidget(field, 2 + s, 1 + side);
        }
        QLineEdit* current = makeField(QStringLiteral("txtCurrent%1").arg(s), {}, frame);
        // The current values are shown only, never typed.
        current->setReadOnly(true);
        currentFields_[static_cast<std::size_t>(s)] = current;
        layout->addWidget(current, 2 + s, 3);
    }

    auto* operandFrame = new QGroupBox(QStringLiteral("公式元数"), frame);
    auto* operandLayout = new QHBoxLayout(operandFrame);
    operandLayout->addWidget(new QLabel(QStringLiteral("公式运算元数"), operandFrame));
    operandField_ = makeField(QStringLiteral("txtOperands"), {}, operandFrame);
    // The operand count is set only through the scroll bar; operandsChanged reacts to its value.
    operandField_->setReadOnly(true);
    operandField_->setMaximumWidth(48);
    operands_ = new QScrollBar(Qt::Horizontal, operandFrame);
    operands_->setObjectName(QStringLiteral("HScrollOperands"));
    // The bar starts at kDefaultOperandCount inside the kMin..kMax operand range.
    operands_->setRange(kMinOperandCount, kMaxOperandCount);
    operands_->setValue(kDefaultOperandCount);
    operands_->setMinimumWidth(120);
    operandLayout->addWidget(operandField_);
    operandLayout->addWidget(operands_, 1);
    layout->addWidget(operandFrame, 7, 0, 1, 4);
    layout->addWidget(makeHoldout(frame), 8, 0, 1, 4);

    start_ = makeButton({"cmdStartSearch", "开始搜索(&F)"}, frame);
    pause_ = makeButton({"cmdPauseSearch", "暂停搜索(&E)"}, frame);
    saveParameters_ = makeButton({"cmdSaveParameters", "保存当前种类参数设置"}, frame);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pause_);
    buttons->addWidget(start_);
    buttons->addWidget(saveParameters_);
    layout->addLayout(buttons, 9, 0, 1, 4);
    return frame;
}

// A check box and a period count kept back for validation; the spin box starts at 1, so a checked
// hold-out always keeps at least one period.
QWidget* SearchWindow::makeHoldout(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = flatLayout<QHBoxLayout>(row);
    holdout_ = new QCheckBox(QStringLiteral("保留最近"), row);
    holdout_->setObjectName(QStringLiteral("chkHoldout"));
    holdout_->setToolTip(QStringLiteral("搜索只用更早的各期判断公式是否合格，再用保留的最近各期验证合格公式"));
    holdoutPeriods_ = new QSpinBox(row);
    holdoutPeriods_->setObjectName(QStringLiteral("spnHoldout"));
    holdoutPeriods_->setRange(1, kMaxHoldout);
    layout->addWidget(holdout_);
    layout->addWidget(holdoutPeriods_);
    layout->addWidget(new QLabel(QStringLiteral("期验证"), row));
    layout->addStretch();
    return row;
}

QWidget* SearchWindow::makeResults() {
    auto* frame = new QWidget(this);
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);

    // The model is parented to the window rather than the frame; listResults fills it report by
    // report.
    resultModel_ = new SearchResultsModel(this);
    results_ = new QTreeView(frame);
    results_->setObjectName(QStringLiteral("lstResults"));
    results_->setRootIsDecorated(false);
    results_->setUniformRowHeights(true); // long lists stay fast
    results_->setModel(resultModel_);
    // Only the formula column stretches; with stretchLastSection off, the rate columns keep their
    // own width.
    results_->header()->setStretchLastSection(false);
    results_->header()->setSectionResizeMode(FormulaColumn, QHeaderView::Stretch);
    // The hold-out column stays hidden until a run keeps periods back; listResults shows it once a
    // result has a hold-out rate.
    results_->setColumnHidden(HoldoutColumn, true); // until a run keeps periods back
    layout->addWidget(results_, 0, 0, 1, 3);
    // Shows the candidate being tested, filled by showCandidate as progress arrives.
    candidate_ = makeField(QStringLiteral("txtCandidate"), {}, frame);
    candidate_->setReadOnly(true);
    layout->addWidget(candidate_, 1, 0, 1, 3);
    layout->addWidget(makeChance(frame), 2, 0, 1, 3);

    const OptionPair sense =
        makeOptionPair(QStringLiteral("生杀"), {"optKeep", "生"}, {"optKill", "杀"}, Qt::Horizontal, frame);
    keepOption_ = sense.first;
    killOption_ = sense.second;
    // Kill is checked at start, matching killMode_ = true.
    killOption_->setChecked(true);
    layout->addWidget(sense.frame, 3, 0, 1, 3);

    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("当前验证公式数"), frame), 0, 0);
    tested_ = makeLabel(QStringLiteral("lblTested"), QStringLiteral("0"), frame);
    counts->addWidget(tested_, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("检索合格公式数               合格"), frame), 1, 0);
    accepted_ = makeLabel(QStringLiteral("lblAccepted"), QStringLiteral("0"), frame);
    counts->addWidget(accepted_, 1, 1);
    // Target of accepted formulas, 50 by default; autoStop_ beside it decides whether reaching it
    // ends the run.
    targetField_ = makeField(QStringLiteral("txtTarget"), QStringLiteral("50"), frame);
    targetField_->setMaximumWidth(64);
    counts->addWidget(targetField_, 1, 2);
    autoStop_ = new QCheckBox(QStringLiteral("自动中止"), frame);
    autoStop_->setObjectName(QStringLiteral("chkAutoStop"));
    counts->addWidget(autoStop_, 1, 3);
    layout->addLayout(counts, 4, 0, 1, 3);

    append_ = makeButton({"cmdAppend", "公式追加到数据库(&A)"}, frame);
    export_ = makeButton({"cmdExportList", "公式中文导出"}, frame);
    replace_ = makeButton({"cmdReplace", "公式更新到数据库(&N)"}, frame);
    layout->addWidget(append_, 5, 0);
    layout->addWidget(export_, 5, 1);
    layout->addWidget(replace_, 5, 2);
    // The notes sit under the append and replace buttons; the export button in column 1 has none.
    layout->addWidget(makeNote("保留软件现有公式然后将所有合格公式追加到软件数据库。", frame), 6, 0);
    layout->addWidget(makeNote("删除软件现有公式然后将所有合格公式添加到软件数据库。", frame), 6, 2);
    return frame;
}

QWidget* SearchWindow::makeOptimisation() {
    auto* frame = new QGroupBox(QStringLiteral("公式参数智能设置"), this);
    auto* layout = new QGridLayout(frame);
    // Optimise either the current category or all categories; sampleField_ mirrors the sample bar
    // through the lambda in connectControls.
    optimise_ = makeButton({"cmdOptimise", "当前公式类在指定范围内检索最优参数设置"}, frame);
    optimiseAll_ = makeButton({"cmdOptimiseAll", "所有公式类在指定范围内检索最优参数设置并保存"}, frame);
    sampleField_ = makeField(QStringLiteral("txtSamples"), QString::number(kMinSamples), frame);
    sampleField_->setMaximumWidth(64);
    samples_ = new QScrollBar(Qt::Horizontal, frame);
    samples_->setObjectName(QStringLiteral("HScrollSamples"));
    samples_->setRange(kMinSamples, kMaxSamples);
    samples_->setValue(kMinSamples);
    layout->addWidget(optimise_, 0, 0, 1, 2);
    layout->addWidget(optimiseAll_, 1, 0, 1, 2);
    layout->addWidget(sampleField_, 2, 0);
    layout->addWidget(samples_, 2, 1);
    return frame;
}

QWidget* SearchWindow::makeScheme() {
    auto* frame = new QGroupBox(QStringLiteral("公式自动搜索方案设置"), this);
    auto* layout = new QGridLayout(frame);
    for (int p = 1; p <= 5; ++p) {
        const auto i = static_cast<std::size_t>(p - 1);
        schemeLabels_[i] = makeLabel(QStringLiteral("lblScheme%1").arg(p), toQString(positionOrdinal(p)), frame);
        schemeFields_[i] = makeField(QStringLiteral("txtScheme%1").arg(p), {}, frame);
        schemeFields_[i]->setMaximumWidth(64);
        // Sends these fields' events to eventFilter, which recomputes the total when focus leaves
        // one.
        schemeFields_[i]->installEventFilter(this);
        existingLabels_[i] = makeLabel(QStringLiteral("lblExisting%1").arg(p), QStringLiteral("0"), frame);
        layout->addWidget(schemeLabels_[i], p - 1, 0);
        layout->addWidget(schemeFields_[i], p - 1, 1);
        layout->addWidget(existingLabels_[i], p - 1, 2);
    }
    addMode_ = makeOption(QStringLiteral("optAddMode"), QStringLiteral("公式新增数量"), frame);
    holdMode_ = makeOption(QStringLiteral("optHoldMode"), QStringLiteral("公式保有数量"), frame);
    // Hold mode is the default; both mode options call showTotal when clicked.
    holdMode_->setChecked(true);
    layout->addWidget(addMode_, 5, 0, 1, 2);
    layout->addWidget(holdMode_, 5, 2);
    layout->addWidget(new QLabel(QStringLiteral("公式总保有量"), frame), 6, 0, 1, 2);
    total_ = makeLabel(QStringLiteral("lblTotal"), QStringLiteral("0"), frame);
    layout->addWidget(total_, 6, 2);
    autoAppend_ = new QCheckBox(QStringLiteral("搜索完毕公式自动追加到数据库"), frame);
    autoAppend_->setObjectName(QStringLiteral("chkAutoAppend"));
    layout->addWidget(autoAppend_, 7, 0, 1, 3);
    loadScheme_ = makeButton({"cmdLoadScheme", "调用设置"}, frame);
    saveScheme_ = makeButton({"cmdSaveScheme", "保存设置"}, frame);
    schemeStart_ = makeButton({"cmdStartScheme", "确定搜索方案开始搜索"}, frame);
    schemePause_ = makeButton({"cmdPauseScheme", "暂停"}, frame);
    schemeResume_ = makeButton({"cmdResumeScheme", "继续"}, frame);
    layout->addWidget(loadScheme_, 8, 0);
    layout->addWidget(saveScheme_, 8, 1, 1, 2);
    layout->addWidget(schemeStart_, 9, 0, 1, 3);
    layout->addWidget(schemePause_, 10, 0);
    layout->addWidget(schemeResume_, 10, 1, 1, 2);
    return frame;
}

void SearchWindow::connectControls() {
    // Qt pairs radio buttons by parent widget by default; these groups make each pair exclusive on
    // its own, whatever else shares the frame.
    groupOptions(this, {randomConstant_, fixedConstant_});
    groupOptions(this, {addMode_, holdMode_});
    // p is captured by value, so each option's lambda keeps its own position number.
    for (int p = 1; p <= 5; ++p)
        connect(positionOption(p), &QRadioButton::clicked, this, [this, p] { choosePosition(p); });
    connect(killOption_, &QRadioButton::clicked, this, [this] { chooseMode(true); });
    connect(keepOption_, &QRadioButton::clicked, this, [this] { chooseMode(false); });
    connect(operands_, &QScrollBar::valueChanged, this, &SearchWindow::operandsChanged);
    // Only bar to field: typing in sampleField_ does not move the bar.
    connect(samples_, &QScrollBar::valueChanged, this,
            [this](int value) { sampleField_->setText(QString::number(value)); });
    connect(saveParameters_, &QPushButton::clicked, this, &SearchWindow::saveCategory);
    connect(saveScheme_, &QPushButton::clicked, this, &SearchWindow::saveScheme);
    connect(loadScheme_, &QPushButton::clicked, this, &SearchWindow::loadScheme);
    for (QRadioButton* mode : {addMode_, holdMode_})
        connect(mode, &QRadioButton::clicked, this, &SearchWindow::showTotal);
    // Both the check box and the period count store the hold-out setting at once through
    // saveHoldout.
    connect(holdout_, &QCheckBox::toggled, this, &SearchWindow::saveHoldout);
    connect(holdoutPeriods_, &QSpinBox::valueChanged, this, &SearchWindow::saveHoldout);
    // shuffled_ exists by now because makeChance ran inside makeResults.
    connect(shuffled_, &QPushButton::clicked, this, &SearchWindow::startShuffled);

    connect(start_, &QPushButton::clicked, this, &SearchWindow::startSearch);
    connect(pause_, &QPushButton::clicked, this, &SearchWindow::pause);
    connect(schemeStart_, &QPushButton::clicked, this, &SearchWindow::startScheme);
    // Both pause buttons use one slot, whatever run is going.
    connect(schemePause_, &QPushButton::clicked, this, &SearchWindow::pause);
    connect(schemeResume_, &QPushButton::clicked, this, &SearchWindow::resumeScheme);
    connect(optimise_, &QPushButton::clicked, this, &SearchWindow::optimiseCurrent);
    connect(optimiseAll_, &QPushButton::clicked, this, &SearchWindow::optimiseAll);

    // Append keeps the book's formulas and adds the accepted ones; Replace deletes them first, as
    // the notes under the buttons say.
    connect(append_, &QPushButton::clicked, this, [this] { writeResults(ResultWrite::Append); });
    connect(replace_, &QPushButton::clicked, this, [this] { writeResults(ResultWrite::Replace); });
    connect(export_, &QPushButton::clicked, this, &SearchWindow::exportList);
}

// Among the controls built here, only the scheme fields install this filter. Returning the base
// result means no event is swallowed, so the field still gets its FocusOut.
bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    // A scheme count that was edited changes the planned total when the field is left.
    if (event->type() == QEvent::FocusOut)
        showTotal();
    return QDialog::eventFilter(watched, event);
}

void SearchWindow::closeEvent(QCloseEvent* event) {
    // The run stops with the window; what it found and was not written goes with it.
    workbench_.search().stopSearch();
    QDialog::closeEvent(event);
}

} // namespace kestrel::ui

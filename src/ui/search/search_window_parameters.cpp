// The search window's parameters: category, bounds, operand count, scheme counts, the periods
// kept back for verification, and their places in the settings store.
#include "core/game/attributes.h"
#include "core/text/number_text.h"
#include "core/workbench/workbench.h"
#include "ui/search/search_window.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/message_box.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <cmath>

namespace kestrel::ui {
// Moves the search parameters between the settings store, the window's cache bounds_ and its
// controls. bounds_ holds one SearchBounds per position 1 to 5 and per sense, index 0 for kill and
// 1 for keep. showBounds writes the entry for position_ and killMode_ into the bound fields, and
// boundsInFields reads them back with leadingNumber. loadParameters and choosePosition fill
// controls under QSignalBlocker, so loading never reaches operandsChanged's save. currentSpec
// gathers fields, shape, form, statistics, a seed and the hold-out into the SearchSpec a run
// starts from.
void SearchWindow::loadParameters() {
    SearchParameters parameters = workbench_.search().searchParameters();
    for (int p = 1; p <= 5; ++p)
        for (int m = 0; m < 2; ++m)
            bounds_[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(m)] = parameters.bounds(p, m == 0);
    countExisting();
    showTotal();
    position_ = 1;
    killMode_ = true;
    showBounds();
    const QSignalBlocker quiet(operands_); // loading is not a change to save
    operands_->setValue(parameters.operandCount(1));
    operandField_->setText(QString::number(operands_->value()));
    const HoldoutSetting holdout = parameters.holdout();
    const QSignalBlocker quietCheck(holdout_);
    const QSignalBlocker quietPeriods(holdoutPeriods_);
    holdout_->setChecked(holdout.enabled);
    holdoutPeriods_->setValue(holdout.periods);
    showAccepted();
}

void SearchWindow::choosePosition(int position) {
    position_ = position;
    showBounds();
    const QSignalBlocker quiet(operands_);
    operands_->setValue(workbench_.search().searchParameters().operandCount(position));
    operandField_->setText(QString::number(operands_->value()));
}

void SearchWindow::chooseMode(bool kill) {
    killMode_ = kill;
    choosePosition(checkedPosition());
}

int SearchWindow::checkedPosition() const {
    for (int p = 1; p <= 5; ++p)
        if (positionOption(p)->isChecked())
            return p;
    return position_;
}

void SearchWindow::showBounds() {
    showBounds(bounds_[static_cast<std::size_t>(position_ - 1)][killMode_ ? 0 : 1]);
}

void SearchWindow::showBounds(const SearchBounds& bounds) {
    for (int i = 0; i < kBoundCount; ++i)
        boundField(i)->setText(floatText(bounds[static_cast<std::size_t>(i)]));
}

SearchBounds SearchWindow::boundsInFields() const {
    SearchBounds bounds{};
    for (int i = 0; i < kBoundCount; ++i)
        bounds[static_cast<std::size_t>(i)] = static_cast<float>(leadingNumber(boundField(i)->text().toStdString()));
    return bounds;
}

void SearchWindow::operandsChanged(int count) {
    operandField_->setText(QString::number(count));
    workbench_.search().searchParameters().saveOperandCount(position_, count);
}

void SearchWindow::saveCategory() {
    position_ = checkedPosition();
    const SearchBounds bounds = boundsInFields();
    bounds_[static_cast<std::size_t>(position_ - 1)][killMode_ ? 0 : 1] = bounds;
    SearchParameters parameters = workbench_.search().searchParameters();
    parameters.saveBounds(position_, killMode_, bounds);
    parameters.saveOperandCount(position_, operands_->value());
}

void SearchWindow::saveScheme() {
    SearchParameters parameters = workbench_.search().searchParameters();
    for (int p = 1; p <= 5; ++p) {
        const double value = leadingNumber(schemeField(p)->text().toStdString());
        parameters.saveSchemeCount(p, killMode_, QString::number(value, 'g', 10).toStdString());
    }
}

void SearchWindow::loadScheme() {
    SearchParameters parameters = workbench_.search().searchParameters();
    for (int p = 1; p <= 5; ++p)
        schemeField(p)->setText(toQString(parameters.schemeCount(p, killMode_)));
    showTotal();
}

void SearchWindow::countExisting() {
    existing_ = workbench_.search().formulaCounts();
    for (int p = 1; p <= 5; ++p)
        existingLabel(p)->setText(QString::number(existing_[static_cast<std::size_t>(p - 1)]));
}

void SearchWindow::showTotal() {
    int total = 0;
    for (int count : existing_)
        total += count;
    total_->setText(QString::number(total + plannedAdditions(schemeTexts(), schemeMode(), existing_)));
}

SchemeMode SearchWindow::schemeMode() const {
    return holdMode_->isChecked() ? SchemeMode::Hold : SchemeMode::Add;
}

std::array<std::string, 5> SearchWindow::schemeTexts() const {
    std::array<std::string, 5> texts;
    for (int p = 1; p <= 5; ++p)
        texts[static_cast<std::size_t>(p - 1)] = schemeField(p)->text().toStdString();
    return texts;
}

CandidateShape SearchWindow::shape(int operandCount) const {
    CandidateShape shape;
    shape.operandCount = operandCount;
    if (fixedConstant_->isChecked())
        shape.fixedConstant = fixedConstantOf(constantField_->text().toStdString());
    return shape;
}

SearchSpec SearchWindow::currentSpec() const {
    SearchSpec spec;
    spec.category = {position_, killMode_};
    spec.shape = shape(operands_->value());
    spec.form = form();
    spec.bounds = boundsInFields();
    spec.statistics = workbench_.search().searchStatistics();
    spec.seed = nextSeed();
    spec.holdout = holdoutSetting().holdout();
    return spec;
}

HoldoutSetting SearchWindow::holdoutSetting() const {
    return {holdout_->isChecked(), holdoutPeriods_->value()};
}

void SearchWindow::saveHoldout() {
    workbench_.search().searchParameters().saveHoldout(holdoutSetting());
}

bool SearchWindow::holdoutFits() {
    const int periods = static_cast<int>(workbench_.history().size());
    const int most = largestHoldout(periods);
    if (holdoutSetting().holdout() <= most)
        return true;
    MessageBox::warning(this, QStringLiteral("保留最近N期验证"),
                        QStringLiteral("保留验证的期数太多：历史只有 %1 期，最多保留 %2 期。").arg(periods).arg(most));
    return false;
}

TextForm SearchWindow::form() const {
    return suffixForm_->isChecked() ? TextForm::Suffix : TextForm::Prefix;
}

std::uint64_t SearchWindow::nextSeed() const {
    if (fixedSeed_)
        return *fixedSeed_;
    return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 0x9E3779B97F4A7C15ULL;
}

} // namespace kestrel::ui

#include "ui/history/draw_entry.h"

#include "core/history/draw_input.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace kestrel::ui {
namespace {

// The digit a key press types, or -1. Only the ASCII digits count: a full-width digit from an
// input method is left to the box like any other character.
int typedDigit(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.size() != 1 || text[0] < QLatin1Char('0') || text[0] > QLatin1Char('9'))
        return -1;
    return text[0].unicode() - '0';
}

// The numeric value of the digits a text starts with (after blanks); 0 without any. Nine
// digits at most, so that appending a digit cannot overflow.
qint64 leadingValue(const QString& text) {
    qint64 value = 0;
    int digits = 0;
    for (QChar c : text.trimmed()) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || ++digits > 9)
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Focus that comes back with the window or after a popup is not the user moving into a field.
bool isUserFocusChange(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

QString normalizedDateText(const QString& text) {
    std::string typed = text.trimmed().toStdString();
    for (char& c : typed)
        if (c == '/' || c == '.')
            c = '-';
    const Parsed<DrawDate> date = parseDate(typed);
    return date ? QString::fromStdString(formatDate(*date)) : QString::fromLatin1(kZeroDateText);
}

DrawEntry::DrawEntry(const std::array<QLineEdit*, 5>& numberBoxes, QLineEdit* dateField, QObject* parent)
    : QObject(parent), boxes_(numberBoxes), date_(dateField) {
    for (QLineEdit* box : boxes_)
        box->installEventFilter(this);
    date_->installEventFilter(this);
}

void DrawEntry::watchLastPeriodField(QLineEdit* field, QAbstractButton* verifyOption) {
    lastPeriod_ = field;
    verifyOption_ = verifyOption;
    lastPeriod_->installEventFilter(this);
}

std::vector<std::string> DrawEntry::numberTexts() const {
    std::vector<std::string> texts;
    for (const QLineEdit* box : boxes_)
        texts.push_back(box->text().trimmed().toStdString());
    return texts;
}

void DrawEntry::startNextDraw() {
    // Focus into box 1 empties the boxes, but only once the window is active; emptying them here
    // as well makes the row ready at once.
    clearNumbers();
    boxes_[0]->setFocus(Qt::OtherFocusReason);
}

void DrawEntry::offerCorrection() {
    QLineEdit* last = boxes_.back();
    last->setFocus(Qt::OtherFocusReason);
    last->selectAll();
}

void DrawEntry::clearNumbers() {
    for (QLineEdit* box : boxes_)
        box->clear();
}

bool DrawEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && isUserFocusChange(event)) {
        if (watched == boxes_[0])
            clearNumbers();
        else if (watched == lastPeriod_ && verifyOption_)
            verifyOption_->setChecked(true);
    } else if (event->type() == QEvent::FocusOut && watched == date_ && isUserFocusChange(event)) {
        date_->setText(normalizedDateText(date_->text()));
    } else if (event->type() == QEvent::KeyPress) {
        for (int box = 0; box < static_cast<int>(boxes_.size()); ++box)
            if (watched == boxes_[box])
                return numberKeyPressed(box, event);
    }
    return false;
}

bool DrawEntry::numberKeyPressed(int box, QEvent* event) {
    QLineEdit* field = boxes_[box];
    const int digit = typedDigit(static_cast<QKeyEvent*>(event));
    // A digit typed over selected text replaces it: what stays of the box decides whether the
    // digit is a number's first or second.
    QString kept = field->text();
    if (field->hasSelectedText())
        kept.remove(field->selectionStart(), field->selectedText().size());
    const bool second = digit >= 0 && !kept.isEmpty();
    if (box + 1 < static_cast<int>(boxes_.size())) {
        if (!second)
            return false;
        // The digit still belongs to this box; only the focus moves on.
        field->insert(QString::number(digit));
        boxes_[box + 1]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (second) {
        if (field->hasSelectedText()) {
            field->insert(QString::number(digit));
            field->setText(QString::number(leadingValue(field->text())));
        } else {
            field->setText(QString::number(leadingValue(field->text()) * 10 + digit));
        }
        emit drawTyped();
    }
    emit lastBoxKeyPressed();
    return second;
}

} // namespace kestrel::ui

/*
 * Builds the named controls the windows use: each factory creates the widget, sets its object name
 * through named and returns it, and makeOptionPair lays two options into a grid inside a titled
 * group box with the first checked. floatText formats a float with std::to_chars in fixed
 * notation, and markLater disables a control or action and adds the later-version note to its
 * tooltip.
 */
#include "ui/widgets/controls.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <charconv>

namespace kestrel::ui {
namespace {

template <typename Control> Control* named(Control* control, const QString& objectName) {
    control->setObjectName(objectName);
    return control;
}

template <typename Control> void disableWithNote(Control* control) {
    control->setEnabled(false);
    const QString later = QString::fromUtf8(kLaterText);
    const QString tip = control->toolTip();
    // An empty tooltip becomes the note itself; otherwise the note is appended in full-width
    // parentheses after the existing tip.
    control->setToolTip(tip.isEmpty() ? later : tip + "（" + later + "）");
}

} // namespace

QString floatText(float value) {
    char text[64];
    // Fixed format without a precision gives the shortest text that reads back to the same float,
    // and never an exponent.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return QString::fromLatin1(text, end - text);
}

QPushButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent) {
    return named(new QPushButton(caption, parent), objectName);
}

QPushButton* makeButton(const Command& command, QWidget* parent) {
    return makeButton(QString::fromLatin1(command.objectName), QString::fromUtf8(command.caption), parent);
}

QRadioButton* makeOption(const QString& objectName, const QString& caption, QWidget* parent) {
    return named(new QRadioButton(caption, parent), objectName);
}

QLineEdit* makeField(const QString& objectName, const QString& text, QWidget* parent) {
    return named(new QLineEdit(text, parent), objectName);
}

OptionPair makeOptionPair(const QString& title, const Command& first, const Command& second,
                          Qt::Orientation orientation, QWidget* parent) {
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(frame);
    OptionPair pair{frame, makeOption(QString::fromLatin1(first.objectName), QString::fromUtf8(first.caption), frame),
                    makeOption(QString::fromLatin1(second.objectName), QString::fromUtf8(second.caption), frame)};
    pair.first->setChecked(true);
    layout->addWidget(pair.first, 0, 0);
    // Vertical puts the second option below the first at row 1, horizontal beside it at column 1.
    layout->addWidget(pair.second, orientation == Qt::Vertical ? 1 : 0, orientation == Qt::Vertical ? 0 : 1);
    return pair;
}

void markLater(QWidget* control) {
    disableWithNote(control);
}

void markLater(QAction* action) {
    disableWithNote(action);
}

} // namespace kestrel::ui

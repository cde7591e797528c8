/*
 * Creates buttons, radio options and line edits that all carry an object name, and disables
 * widgets or actions while adding the kLaterText note to their tooltip. Callers use the makers in
 * place of bare constructors, so every control stays findable by name.
 */
#include "ui/controls.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kestrel::ui {
namespace {

template <typename Control> Control* named(Control* control, const QString& objectName) {
    control->setObjectName(objectName);
    return control;
}

// An empty tooltip becomes the note alone. Any other tooltip keeps its text, with the note after
// it in full-width parentheses.
template <typename Control> void disableWithNote(Control* control) {
    control->setEnabled(false);
    const QString later = QString::fromUtf8(kLaterText);
    const QString tip = control->toolTip();
    control->setToolTip(tip.isEmpty() ? later : tip + "（" + later + "）");
}

} // namespace

QPushButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent) {
    return named(new QPushButton(caption, parent), objectName);
}

// The Command's object name is read as Latin-1 and its caption as UTF-8.
QPushButton* makeButton(const Command& command, QWidget* parent) {
    return makeButton(QString::fromLatin1(command.objectName), QString::fromUtf8(command.caption), parent);
}

QRadioButton* makeOption(const QString& objectName, const QString& caption, QWidget* parent) {
    return named(new QRadioButton(caption, parent), objectName);
}

QLineEdit* makeField(const QString& objectName, const QString& text, QWidget* parent) {
    return named(new QLineEdit(text, parent), objectName);
}

void markLater(QWidget* control) {
    disableWithNote(control);
}

void markLater(QAction* action) {
    disableWithNote(action);
}

} // namespace kestrel::ui

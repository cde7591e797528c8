#pragma once
// Small constructors for the named controls of the windows, and the mark for commands whose
// function arrives in a later version.

#include "core/formula/formula_record.h"

#include <QString>
#include <Qt>
#include <string_view>

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kestrel::ui {

// The tooltip of a command that is shown but not yet available, or the note added to its own.
inline constexpr const char* kLaterText = "此功能将在后续版本中提供";

// Text of the core (UTF-8) for the screen.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A 32-bit float as its shortest decimal text that reads back as the same float (93.8, 32768,
// 66.6667), never with an exponent.
QString floatText(float value);

// The sense of a formula as the lists show it: 杀 for a kill formula, 生 for a keep formula.
inline QString senseText(bool kill) {
    return toQString(senseWord(kill));
}

// A command of a window: its object name (the name later code finds it by) and its caption.
struct Command {
    const char* objectName;
    const char* caption;
};

QPushButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
QPushButton* makeButton(const Command& command, QWidget* parent = nullptr);
QRadioButton* makeOption(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
QLineEdit* makeField(const QString& objectName, const QString& text, QWidget* parent = nullptr);

// A titled frame with two options, the first one chosen. Its layout is a grid, so that a field
// may join the options.
struct OptionPair {
    QGroupBox* frame;
    QRadioButton* first;
    QRadioButton* second;
};
OptionPair makeOptionPair(const QString& title, const Command& first, const Command& second,
                          Qt::Orientation orientation, QWidget* parent);

// A layout without margins, for a plain group of controls inside a panel.
template <typename Layout> Layout* flatLayout(QWidget* owner) {
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Disables the control and says in its tooltip that it comes in a later version.
void markLater(QWidget* control);
void markLater(QAction* action);

} // namespace kestrel::ui

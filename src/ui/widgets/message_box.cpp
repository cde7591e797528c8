/*
 * Routes every box through takeAnswer. It records the box in a process-wide script, then returns a
 * prepared answer if one is queued, otherwise a test-mode default, otherwise nothing, in which
 * case the real Qt dialog is shown. The script is a function-local static, so setTestMode,
 * setNextAnswer and reset affect every later box in the process. reset leaves test mode as it is.
 */
#include "ui/widgets/message_box.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QQueue>

namespace kestrel::ui {
namespace {

struct Script {
    bool testMode = false;
    QQueue<MessageBox::Answer> answers;
    QList<MessageBox::Shown> shown;
};

Script& script() {
    static Script s;
    return s;
}

} // namespace

std::optional<MessageBox::Answer> MessageBox::takeAnswer(const Shown& box) {
    Script& s = script();
    // The box is recorded before any answer is chosen, so shown() lists boxes answered by script,
    // by default or by the real dialog alike.
    s.shown.append(box);
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    if (s.testMode)
        return Answer{box.kind == Kind::Information || box.kind == Kind::Warning, {}};
    return std::nullopt;
}

void MessageBox::information(QWidget* parent, const QString& title, const QString& text) {
    // For a message only the presence of a prepared answer matters. Its accepted flag and text are
    // ignored.
    if (!takeAnswer({Kind::Information, title, text, {}}))
        QMessageBox::information(parent, title, text);
}

void MessageBox::warning(QWidget* parent, const QString& title, const QString& text) {
    if (!takeAnswer({Kind::Warning, title, text, {}}))
        QMessageBox::warning(parent, title, text);
}

bool MessageBox::question(QWidget* parent, const QString& title, const QString& text) {
    if (auto answer = takeAnswer({Kind::Question, title, text, {}}))
        return answer->accepted;
    return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

std::optional<QString> MessageBox::inputText(QWidget* parent, const QString& title, const QString& prompt,
                                             const QString& proposed) {
    if (auto answer = takeAnswer({Kind::Input, title, prompt, proposed}))
        return answer->accepted ? std::optional<QString>(answer->text) : std::nullopt;
    bool ok = false;
    QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, proposed, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

void MessageBox::setTestMode(bool on) {
    script().testMode = on;
}

void MessageBox::setNextAnswer(const Answer& answer) {
    script().answers.enqueue(answer);
}

const QList<MessageBox::Shown>& MessageBox::shown() {
    return script().shown;
}

void MessageBox::reset() {
    script().answers.clear();
    script().shown.clear();
}

} // namespace kestrel::ui

#include "ui/main/change_lock.h"

#include <QAction>
#include <QWidget>

namespace kestrel::ui {
namespace {

// The commands, by object name, that store, delete or replace draws or formulas.
constexpr const char* kChangingCommands[] = {
    // the entry row and the history commands
    "txtIpt1", "txtIpt2", "txtIpt3", "txtIpt4", "txtIpt5", "Command3", "mnuDlzd", "mnuEszhzd", "Command21",
    // the formula book
    "Command1", "Command10", "cmdGsgx", "Command2", "mnuScgs", "mnuScxz", "mnuSczh", "mnuScwx",
    // search results into the book
    "cmdAppend", "cmdReplace", "cmdStartScheme", "cmdResumeScheme"};

bool isEnabled(QObject* command) {
    if (auto* widget = qobject_cast<QWidget*>(command))
        return widget->isEnabled();
    if (auto* action = qobject_cast<QAction*>(command))
        return action->isEnabled();
    return false;
}

void setEnabled(QObject* command, bool enabled) {
    if (auto* widget = qobject_cast<QWidget*>(command))
        widget->setEnabled(enabled);
    else if (auto* action = qobject_cast<QAction*>(command))
        action->setEnabled(enabled);
}

} // namespace

void ChangeLock::lock() {
    if (locked_)
        return;
    locked_ = true;
    for (const char* name : kChangingCommands)
        for (QObject* command : window_->findChildren<QObject*>(QString::fromLatin1(name)))
            if (isEnabled(command)) {
                setEnabled(command, false);
                disabled_.append(command);
            }
}

void ChangeLock::unlock() {
    if (!locked_)
        return;
    locked_ = false;
    for (const QPointer<QObject>& command : std::exchange(disabled_, {}))
        if (command)
            setEnabled(command, true);
}

} // namespace kestrel::ui

/*
 * guard records commands as QPointers. setLocked(true) disables only those that are enabled at
 * that moment and remembers them in disabled_. setLocked(false) re-enables just those, so a
 * command that was already disabled for another reason stays disabled. Calls that repeat the
 * current state do nothing.
 */
#include "ui/common/change_lock.h"

#include <QAction>
#include <QWidget>

namespace kestrel::ui {
namespace {

bool isEnabled(QObject* command) {
    if (auto* widget = qobject_cast<QWidget*>(command))
        return widget->isEnabled();
    if (auto* action = qobject_cast<QAction*>(command))
        return action->isEnabled();
    // An object that is neither a widget nor an action reads as disabled, so it is never greyed or
    // recorded.
    return false;
}

void setEnabled(QObject* command, bool enabled) {
    if (auto* widget = qobject_cast<QWidget*>(command))
        widget->setEnabled(enabled);
    else if (auto* action = qobject_cast<QAction*>(command))
        action->setEnabled(enabled);
}

} // namespace

void ChangeLock::guard(std::initializer_list<QObject*> commands) {
    for (QObject* command : commands)
        guarded_.append(command);
}

void ChangeLock::setLocked(bool locked) {
    // Repeating the current state returns at once, leaving disabled_ untouched.
    if (locked == locked_)
        return;
    locked_ = locked;
    if (locked) {
        for (const QPointer<QObject>& command : guarded_)
            if (command && isEnabled(command)) {
                setEnabled(command, false);
                disabled_.append(command);
            }
        return;
    }
    // The exchange empties disabled_, so the next lock starts a fresh record. Commands destroyed
    // in the meantime are null QPointers and are skipped.
    for (const QPointer<QObject>& command : std::exchange(disabled_, {}))
        if (command)
            setEnabled(command, true);
}

} // namespace kestrel::ui

#pragma once
// The commands that change the history or the formula book, greyed while the workbench is busy
// with an online update (the workbench itself refuses such changes then, whoever asks); afterwards
// those it greyed are enabled again.

#include <QList>
#include <QPointer>
#include <initializer_list>

class QObject;

namespace kestrel::ui {

class ChangeLock {
public:
    // Commands (widgets or actions) to grey while locked.
    void guard(std::initializer_list<QObject*> commands);
    // Greys the guarded commands that are enabled, or enables again those it greyed.
    void setLocked(bool locked);
    bool locked() const { return locked_; }

private:
    QList<QPointer<QObject>> guarded_;
    QList<QPointer<QObject>> disabled_;
    bool locked_ = false;
};

} // namespace kestrel::ui

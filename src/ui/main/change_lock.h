#pragma once
// While an online update runs, the commands of the program that change the history or the
// formula book are disabled; afterwards those it disabled are enabled again.

#include <QList>
#include <QPointer>

class QObject;

namespace kestrel::ui {

class ChangeLock {
public:
    // Looks for the commands among the children of window (its menus and windows included).
    explicit ChangeLock(QObject* window) : window_(window) {}

    void lock();
    void unlock();
    bool locked() const { return locked_; }

private:
    QObject* window_;
    QList<QPointer<QObject>> disabled_;
    bool locked_ = false;
};

} // namespace kestrel::ui

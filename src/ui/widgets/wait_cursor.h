#pragma once
// The hourglass pointer for the length of a command, restored however the command ends.

#include <QApplication>
#include <QCursor>

namespace kestrel::ui {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace kestrel::ui

/*
 * Runs the window fixture's lifecycle: the recorded message boxes and file dialogs are cleared
 * before each test and again after the window is destroyed at teardown, and start builds the
 * window and waits out its first evaluation.
 */
#include "main_window_fixture.h"

#include "ui/widgets/file_dialog.h"
#include "ui/widgets/message_box.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace kestrel::ui::test {

void MainWindowTest::SetUp() {
    MessageBox::reset();
    FileDialog::reset();
}

void MainWindowTest::TearDown() {
    window.reset();
    MessageBox::reset();
    FileDialog::reset();
}

MainWindow& MainWindowTest::start() {
    window = std::make_unique<MainWindow>(dir.path(), settings, opener);
    settle();
    return *window;
}

void MainWindowTest::settle() {
    if (!window)
        return;
    // Pumps events in slices of at most 10 ms for up to ten seconds, then fails the test if the
    // evaluation is still running.
    QDeadlineTimer deadline(10'000);
    while (window->evaluating() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(window->evaluating()) << "the evaluation did not finish";
}

std::string MainWindowTest::stored(const char* key) {
    return settings.read(kSettingsApplication, kSettingsSection, key).value_or("");
}

} // namespace kestrel::ui::test

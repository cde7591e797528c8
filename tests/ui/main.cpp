// The GUI tests run in one QApplication, with every message box and file dialog answered by the tests.

#include "ui/widgets/file_dialog.h"
#include "ui/widgets/message_box.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kestrel::ui::MessageBox::setTestMode(true);
    kestrel::ui::FileDialog::setTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
